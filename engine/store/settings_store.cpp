// The settings store: a map in memory, mirrored into an SQLite file.
//
// File layout (one table, versioned with PRAGMA user_version = 1):
//   settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL)
//   type 1: int,    value INTEGER in the 32-bit range
//   type 2: float,  value INTEGER holding the float's 32-bit pattern, so every
//                   float (-0.0, NaN payloads, infinities, denormals) comes back
//                   bit for bit; SQLite would turn a REAL NaN into NULL
//   type 3: string, value TEXT (UTF-8 bytes, stored and read by length)
// The file uses a rollback journal with extra syncs: a commit is one
// transaction, a journal left by a crash is rolled back by SQLite on the
// next open, which then sees the last whole frame, and a committed frame
// survives a power cut (see useRollbackJournal). Opens and commits wait up
// to kBusyTimeoutMs for another process's lock.
#include "engine/store/settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <set>
#include <system_error>
#include <utility>

#include "engine/store/settings_writer.h"
#include "platform/log.h"

namespace ft::engine {
namespace {

namespace fs = std::filesystem;

constexpr int kSchemaVersion = 1;
// How long an open or a commit waits for another process's lock on the file.
constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kCreateTable =
    "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL)";

using Db = SqliteDb;
using Stmt = SqliteStmt;

// Why opening a file failed. Damaged means the file is not a store we can
// read and is moved aside; Unavailable means the file may be fine but cannot
// be used now (locked, unreadable folder, out of memory), so it is left alone;
// ReadOnly means its values were read but changes cannot be saved.
enum class OpenStatus { Ok, Damaged, Unavailable, ReadOnly };

struct OpenResult {
    OpenStatus status = OpenStatus::Ok;
    std::string reason;
};

// Only these codes say something about the file's contents; every other
// failure is about the surroundings and must not get the file moved aside.
bool meansDamaged(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

OpenResult failure(sqlite3* db, int code, std::string_view what) {
    std::string reason(what);
    reason += ": ";
    reason += db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return {meansDamaged(code) ? OpenStatus::Damaged : OpenStatus::Unavailable, reason};
}

OpenResult damaged(std::string reason) {
    return {OpenStatus::Damaged, std::move(reason)};
}

Stmt prepare(sqlite3* db, const char* sql, int& code) {
    return prepareSql(db, sql, code);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int size = sqlite3_column_bytes(stmt, column);
    return text != nullptr ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

// Two values are the same when a write of one over the other changes nothing
// on disk: floats compare by bit pattern so -0.0 replaces 0.0 and NaN equals itself.
bool sameValue(const SettingsStore::Value& a, const SettingsStore::Value& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const float* fa = std::get_if<float>(&a)) {
        return std::bit_cast<std::uint32_t>(*fa) ==
               std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

// "YYYYMMDD-HHMMSS" in UTC, for naming a file that is moved aside.
std::string timestampNow() {
    using namespace std::chrono;
    const auto now = floor<seconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02u%02u-%02d%02d%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

// A name next to `file` that is not taken yet: settings.db.damaged-<time>[-N].
fs::path asideName(const fs::path& file) {
    const std::string base = file.filename().string() + ".damaged-" + timestampNow();
    std::error_code ec;
    for (int n = 1;; ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        const fs::path candidate = file.parent_path() / name;
        if (!fs::exists(candidate, ec) && !fs::exists(withSuffix(candidate, "-journal"), ec)) {
            return candidate;
        }
    }
}

// An advisory lock on FILE.lock, held while the store is open, so that a
// second copy of the game on the same data folder can say so. Both copies
// still use the store: SQLite's own locks (and the busy timeout) keep each
// commit whole; a key both of them change keeps the last one saved.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another process holds the lock; a lock file that cannot
    // be made (a read-only folder) is no reason to warn.
    bool take(const fs::path& store) {
        fd_ = ::open(withSuffix(store, ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            return true;
        }
        return ::flock(fd_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
    }

private:
    int fd_ = -1;
};

}  // namespace

struct SettingsStore::Impl {
    fs::path file;  // empty while the store lives only in memory
    Db db;
    std::map<std::string, Value, std::less<>> values;
    // Keys written or removed since the last commit; their current state is
    // in `values` (absent means delete). `cleared` means every row goes first.
    std::set<std::string, std::less<>> changed;
    bool cleared = false;
    InstanceLock instance;
    // Writes committed frames to the file; none while the store is in memory.
    std::unique_ptr<SettingsWriter> writer;

    void open(const fs::path& path);
    OpenResult tryOpen(const fs::path& path);
    OpenResult load();
    OpenResult checkIntegrity();
    OpenResult useRollbackJournal();
    OpenResult checkSchema(bool& created);
    OpenResult readRows();
    bool moveAside(const fs::path& path, fs::path& aside);
    SettingsBatch takeChanges();
    bool exec(const char* sql);
    void markChanged(std::string_view key);
    void set(std::string_view key, Value value);
};

void SettingsStore::Impl::open(const fs::path& path) {
    std::error_code ec;
    if (!path.parent_path().empty()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            log::error("settings: cannot create the folder " + path.parent_path().string() + " (" +
                       ec.message() + "); settings are kept in memory only");
            return;
        }
    }

    OpenResult result = tryOpen(path);
    if (result.status == OpenStatus::Damaged) {
        db.reset();
        values.clear();
        fs::path aside;
        if (!moveAside(path, aside)) {
            return;  // moveAside has logged why; the damaged file stays untouched
        }
        log::warning("settings: " + path.string() + " is not a readable settings store (" +
                     oneLine(result.reason) + "); moved it to " + aside.string() +
                     " and started empty");
        result = tryOpen(path);
        if (result.status == OpenStatus::Damaged) {
            // A file SQLite itself just created cannot be damaged; treat it as unusable.
            result.status = OpenStatus::Unavailable;
        }
    }
    if (result.status != OpenStatus::Ok) {
        db.reset();
        if (result.status != OpenStatus::ReadOnly) {
            values.clear();
        }
        log::error("settings: cannot use " + path.string() + " (" + oneLine(result.reason) +
                   "); settings are kept in memory only");
        return;
    }
    file = path;
    writer = std::make_unique<SettingsWriter>(std::move(db), path);
    if (!instance.take(path)) {
        log::warning("settings: another copy of the game is using " + path.string() +
                     "; both save to it, and a setting both change keeps the last one saved");
    }
}

OpenResult SettingsStore::Impl::tryOpen(const fs::path& path) {
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(path.string().c_str(), &raw,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);  // SQLite hands back a handle to close even when opening fails
    if (code != SQLITE_OK) {
        return failure(db.get(), code, "open");
    }
    sqlite3_extended_result_codes(db.get(), 1);
    // Another process (a second copy of the game on this data folder) holds
    // the file's lock only while it commits: wait for it rather than fail.
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    OpenResult result = load();
    if (result.status == OpenStatus::Ok && sqlite3_db_readonly(db.get(), "main") == 1) {
        // Its values are still worth having; only saving is impossible.
        result = {OpenStatus::ReadOnly, "the file is read-only"};
    }
    return result;
}

// Checks the file is a store of our version and reads every row; creates the
// table when the file is a new, empty database.
OpenResult SettingsStore::Impl::load() {
    if (OpenResult result = checkIntegrity(); result.status != OpenStatus::Ok) {
        return result;
    }
    if (OpenResult result = useRollbackJournal(); result.status != OpenStatus::Ok) {
        return result;
    }
    bool created = false;
    if (OpenResult result = checkSchema(created); result.status != OpenStatus::Ok) {
        return result;
    }
    return created ? OpenResult{} : readRows();
}

// SQLite's own check of every page and index.
OpenResult SettingsStore::Impl::checkIntegrity() {
    sqlite3* d = db.get();
    int code = SQLITE_OK;
    Stmt check = prepare(d, "PRAGMA integrity_check", code);
    if (code != SQLITE_OK) {
        return failure(d, code, "integrity check");
    }
    while ((code = sqlite3_step(check.get())) == SQLITE_ROW) {
        const std::string line = columnText(check.get(), 0);
        if (line != "ok") {
            return damaged("integrity check: " + line);
        }
    }
    if (code != SQLITE_DONE) {
        return failure(d, code, "integrity check");
    }
    return {};
}

// The rollback journal is what makes a commit atomic; this also turns back a
// file somebody left in WAL mode. A commit ends when SQLite deletes the
// journal: with synchronous=FULL the data are synced but the deletion may
// not be, so a power cut right after a commit can bring the journal back and
// roll that frame back on the next start. EXTRA also syncs the folder after
// the deletion, so a committed frame survives a power cut.
OpenResult SettingsStore::Impl::useRollbackJournal() {
    if (!exec("PRAGMA journal_mode=DELETE") || !exec("PRAGMA synchronous=EXTRA")) {
        return failure(db.get(), sqlite3_extended_errcode(db.get()), "journal mode");
    }
    return {};
}

// A new file (or an empty database) gets the table and the version together
// and `created` is set; any other file must hold our version and exactly our
// table.
OpenResult SettingsStore::Impl::checkSchema(bool& created) {
    sqlite3* d = db.get();
    int code = SQLITE_OK;
    Stmt version = prepare(d, "PRAGMA user_version", code);
    if (code != SQLITE_OK || sqlite3_step(version.get()) != SQLITE_ROW) {
        return failure(d, sqlite3_extended_errcode(d), "reading the version");
    }
    const int userVersion = sqlite3_column_int(version.get(), 0);
    version.reset();

    Stmt objects = prepare(d, "SELECT count(*) FROM sqlite_master", code);
    if (code != SQLITE_OK || sqlite3_step(objects.get()) != SQLITE_ROW) {
        return failure(d, sqlite3_extended_errcode(d), "reading the schema");
    }
    const int objectCount = sqlite3_column_int(objects.get(), 0);
    objects.reset();

    if (userVersion == 0 && objectCount == 0) {
        const std::string create = std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                                   "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
                                   "; COMMIT";
        if (!exec(create.c_str())) {
            // The reason is the failed statement's: ROLLBACK has its own.
            OpenResult result = failure(d, sqlite3_extended_errcode(d), "creating the table");
            exec("ROLLBACK");
            return result;
        }
        created = true;
        return {};
    }
    if (userVersion != kSchemaVersion) {
        return damaged("version " + std::to_string(userVersion) + ", expected " +
                       std::to_string(kSchemaVersion));
    }

    // The table must be exactly ours: same columns, same key and constraints.
    Stmt schema = prepare(
        d, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'settings'", code);
    if (code != SQLITE_OK) {
        return failure(d, code, "reading the schema");
    }
    code = sqlite3_step(schema.get());
    if (code == SQLITE_DONE) {
        return damaged("no settings table");
    }
    if (code != SQLITE_ROW) {
        return failure(d, code, "reading the schema");
    }
    if (columnText(schema.get(), 0) != kCreateTable) {
        return damaged("unexpected table layout: " + columnText(schema.get(), 0));
    }
    return {};
}

// Every row into `values`; one row whose type and value disagree refuses the file.
OpenResult SettingsStore::Impl::readRows() {
    sqlite3* d = db.get();
    int code = SQLITE_OK;
    Stmt rows = prepare(d, "SELECT key, type, value FROM settings", code);
    if (code != SQLITE_OK) {
        return failure(d, code, "reading the settings");
    }
    while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = rows.get();
        // Storage classes first: reading a column as another type converts it.
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT ||
            sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
            return damaged("a row with a malformed key or type");
        }
        const int storage = sqlite3_column_type(row, 2);
        std::string key = columnText(row, 0);
        const sqlite3_int64 type = sqlite3_column_int64(row, 1);
        const sqlite3_int64 number = storage == SQLITE_INTEGER ? sqlite3_column_int64(row, 2) : 0;
        if (type == kSettingsTypeInt && storage == SQLITE_INTEGER && number >= INT32_MIN &&
            number <= INT32_MAX) {
            values[std::move(key)] = static_cast<int>(number);
        } else if (type == kSettingsTypeFloat && storage == SQLITE_INTEGER && number >= 0 &&
                   number <= UINT32_MAX) {
            values[std::move(key)] = std::bit_cast<float>(static_cast<std::uint32_t>(number));
        } else if (type == kSettingsTypeString && storage == SQLITE_TEXT) {
            values[std::move(key)] = columnText(row, 2);
        } else {
            return damaged("the row for key \"" + key + "\" has type " + std::to_string(type) +
                           " with a value that does not fit it");
        }
    }
    if (code != SQLITE_DONE) {
        return failure(d, code, "reading the settings");
    }
    return {};
}

// Renames the damaged file, and any journal SQLite keeps beside it, so the
// fresh file at `path` never picks up the old file's journal.
bool SettingsStore::Impl::moveAside(const fs::path& path, fs::path& aside) {
    aside = asideName(path);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        log::error("settings: " + path.string() + " is damaged and cannot be moved aside (" +
                   ec.message() + "); settings are kept in memory only");
        return false;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const fs::path side = withSuffix(path, suffix);
        if (fs::exists(side, ec)) {
            fs::rename(side, withSuffix(aside, suffix), ec);
        }
    }
    return true;
}

bool SettingsStore::Impl::exec(const char* sql) {
    return sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SettingsStore::Impl::markChanged(std::string_view key) {
    if (changed.find(key) == changed.end()) {
        changed.emplace(key);
    }
}

// A write of the value a key already holds changes nothing, so settings the
// game writes every frame do not cause a disk write every frame.
void SettingsStore::Impl::set(std::string_view key, Value value) {
    const auto it = values.find(key);
    if (it != values.end()) {
        if (sameValue(it->second, value)) {
            return;
        }
        it->second = std::move(value);
    } else {
        values.emplace(std::string(key), std::move(value));
    }
    markChanged(key);
}

SettingsStore::SettingsStore() : impl_(std::make_unique<Impl>()) {}

SettingsStore::SettingsStore(const fs::path& file) : impl_(std::make_unique<Impl>()) {
    impl_->open(file);
}

SettingsStore::~SettingsStore() {
    commit();
    impl_->writer.reset();  // writes what is still waiting before the thread stops
}

int SettingsStore::getInt(std::string_view key, int fallback) const {
    const auto it = impl_->values.find(key);
    const int* value = it != impl_->values.end() ? std::get_if<int>(&it->second) : nullptr;
    return value != nullptr ? *value : fallback;
}

float SettingsStore::getFloat(std::string_view key, float fallback) const {
    const auto it = impl_->values.find(key);
    const float* value = it != impl_->values.end() ? std::get_if<float>(&it->second) : nullptr;
    return value != nullptr ? *value : fallback;
}

std::string SettingsStore::getString(std::string_view key, std::string_view fallback) const {
    const auto it = impl_->values.find(key);
    const auto* value = it != impl_->values.end() ? std::get_if<std::string>(&it->second) : nullptr;
    return value != nullptr ? *value : std::string(fallback);
}

void SettingsStore::setInt(std::string_view key, int value) {
    impl_->set(key, Value(value));
}

void SettingsStore::setFloat(std::string_view key, float value) {
    impl_->set(key, Value(value));
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    impl_->set(key, Value(std::string(value)));
}

bool SettingsStore::has(std::string_view key) const {
    return impl_->values.find(key) != impl_->values.end();
}

void SettingsStore::remove(std::string_view key) {
    const auto it = impl_->values.find(key);
    if (it != impl_->values.end()) {
        impl_->values.erase(it);
        impl_->markChanged(key);
    }
}

void SettingsStore::clear() {
    impl_->values.clear();
    impl_->changed.clear();
    impl_->cleared = true;
}

const std::map<std::string, SettingsStore::Value, std::less<>>& SettingsStore::values() const {
    return impl_->values;
}

// This frame's changes with their values as they stand now.
SettingsBatch SettingsStore::Impl::takeChanges() {
    SettingsBatch batch;
    batch.cleared = cleared;
    for (auto& key : changed) {
        const auto found = values.find(key);
        batch.changes.emplace(
            key, found != values.end() ? std::optional<Value>(found->second) : std::nullopt);
    }
    changed.clear();
    cleared = false;
    return batch;
}

void SettingsStore::commit() {
    const bool changes = impl_->cleared || !impl_->changed.empty();
    if (impl_->writer == nullptr) {
        impl_->changed.clear();
        impl_->cleared = false;
    } else if (changes) {
        impl_->writer->submit(impl_->takeChanges());
    } else if (impl_->writer->unsaved()) {
        impl_->writer->submit({});  // try a failed save again
    }
}

void SettingsStore::flush() {
    if (impl_->writer != nullptr) {
        impl_->writer->flush();
    }
}

bool SettingsStore::hasPendingChanges() const {
    return impl_->cleared || !impl_->changed.empty() ||
           (impl_->writer != nullptr && impl_->writer->unsaved());
}

const fs::path& SettingsStore::file() const {
    return impl_->file;
}

}  // namespace ft::engine
