// What the settings store's reader and writer share: owning SQLite handles,
// the file's type codes and SQLite's reports made fit for one log line.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

namespace ft::engine {

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct SqliteFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using SqliteDb = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStmt = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

// Prepares `sql`; `code` is SQLite's result, the handle null on failure.
inline SqliteStmt prepareSql(sqlite3* db, const char* sql, int& code) {
    sqlite3_stmt* raw = nullptr;
    code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return SqliteStmt(raw);
}

// The `type` column of the settings table: how `value` is to be read.
inline constexpr int kSettingsTypeInt = 1;
inline constexpr int kSettingsTypeFloat = 2;  // the float's 32-bit pattern as an INTEGER
inline constexpr int kSettingsTypeString = 3;

// Log lines stay one line even when SQLite's report or a key has line breaks.
inline std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

}  // namespace ft::engine
