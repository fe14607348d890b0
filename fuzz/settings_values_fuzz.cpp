// The stored settings' values as the game reads them at start, on any
// values: the bytes become rows of a store file (a known key of the game or
// any key, of any type code, with any value: NaN and infinite floats,
// out-of-range language numbers, strings of any bytes), the store is opened
// as a start opens it, and every key the game reads is read and shown as
// the records board shows it. A file of a row it cannot take is set aside
// with one warning; nothing may crash, and every line is one short line.
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/store/settings_store.h"
#include "fuzz/fuzz_support.h"
#include "records/settings_keys.h"

namespace {

std::vector<std::string> knownKeys() {
    using namespace ft::records;
    std::vector<std::string> keys;
    for (std::string_view stage : kStageNames) {
        for (std::string_view s :
             {suffix::kBestTime, suffix::kSaveTime, suffix::kSaveBestTime, suffix::kSaveBestDate,
              suffix::kSaveLastTime, suffix::kSaveLastDate}) {
            keys.push_back(recordKey(stage, s));
        }
    }
    for (int slot = 1; slot <= kTaketurnSlots; ++slot) {
        keys.push_back(taketurnDateKey(slot));
        keys.push_back(taketurnTimeKey(slot));
        keys.push_back(taketurnGamesKey(slot));
    }
    keys.emplace_back(kSharing);
    keys.emplace_back(kCurrentLanguage);
    for (std::string_view flag : kDrawnFlags) {
        keys.emplace_back(flag);
    }
    keys.emplace_back("Music");
    keys.emplace_back("Sound");
    return keys;
}

// Reads the rows out of the fuzz bytes: a key byte (a known key, or a key
// of the next bytes), a type byte and a value.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::string bytes(std::size_t n) {
        n = std::min(n, size - at);
        std::string out(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return out;
    }
    std::uint32_t word() {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i) {
            w = (w << 8) | byte();
        }
        return w;
    }
};

void exec(sqlite3* db, const char* sql) {
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::string> keys = knownKeys();
    ft::fuzz::fuzzEngine();
    const ft::fuzz::RunLog log;
    const auto file = ft::fuzz::inputFile("settings.db", nullptr, 0);
    std::filesystem::remove(file);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return 0;
    }
    exec(db,
         "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA user_version=1;"
         "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
         "value NOT NULL)");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings VALUES (?, ?, ?)", -1, &insert,
                       nullptr);
    Reader in{data, size};
    while (in.more()) {
        const std::uint8_t which = in.byte();
        const std::string key = which < keys.size() ? keys[which] : in.bytes(in.byte() % 80);
        const std::uint8_t type = in.byte();
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        switch (type % 5) {
            case 0:  // an int, in range or not
                sqlite3_bind_int64(insert, 2, 1);
                sqlite3_bind_int64(insert, 3,
                                   static_cast<std::int32_t>(in.word()) *
                                       static_cast<sqlite3_int64>(type & 0x80 ? 4 : 1));
                break;
            case 1:  // a float's bit pattern: NaN, infinities, denormals
                sqlite3_bind_int64(insert, 2, 2);
                sqlite3_bind_int64(insert, 3, in.word());
                break;
            case 2: {  // a string of any bytes
                const std::string value = in.bytes(in.byte());
                sqlite3_bind_int64(insert, 2, 3);
                sqlite3_bind_text(insert, 3, value.data(), static_cast<int>(value.size()),
                                  SQLITE_TRANSIENT);
                break;
            }
            case 3: {  // a type and value that disagree
                const std::string value = in.bytes(in.byte() % 16);
                sqlite3_bind_int64(insert, 2, type >> 3);
                sqlite3_bind_text(insert, 3, value.data(), static_cast<int>(value.size()),
                                  SQLITE_TRANSIENT);
                break;
            }
            default:  // a float stored as a real
                sqlite3_bind_int64(insert, 2, 2);
                sqlite3_bind_double(insert, 3, static_cast<double>(in.word()) / 7.0);
                break;
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);

    ft::engine::SettingsStore store(file);
    for (const std::string& key : keys) {
        // Every key as the game reads it: a record's time as the board shows it.
        const float seconds = store.getFloat(key, 0.0f);
        const std::string shown = ft::records::timeDisplay(ft::records::splitTime(seconds));
        ft::fuzz::checkLine("a time display", shown);
        (void)store.getInt(key, 0);
        (void)store.getString(key, "");
    }
    return 0;
}
