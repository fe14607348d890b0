// The settings store's writer thread.
#include "engine/store/settings_writer.h"

#include <bit>
#include <cstdint>
#include <utility>

#include "platform/log.h"

namespace ft::engine {
namespace {

void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // An empty view may have a null data pointer, which SQLite would store as NULL.
    const char* data = text.data() != nullptr ? text.data() : "";
    // The size is passed, so a zero byte inside the text does not cut it short, and
    // SQLITE_TRANSIENT makes SQLite take its own copy before the call returns.
    sqlite3_bind_text(stmt, index, data, static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Fills parameters 2 and 3 of the upsert; write() binds the key as 1.
void bindValue(sqlite3_stmt* stmt, const SettingsBatch::Value& value) {
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(stmt, 2, kSettingsTypeInt);
        sqlite3_bind_int64(stmt, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(stmt, 2, kSettingsTypeFloat);
        // Going through uint32_t keeps the stored number within 0 to UINT32_MAX, the range
        // readRows accepts: 1.0f is saved as 1065353216, and -0.0f as 2147483648 rather than a
        // negative number.
        sqlite3_bind_int64(stmt, 3, std::bit_cast<std::uint32_t>(*f));
    } else {
        sqlite3_bind_int(stmt, 2, kSettingsTypeString);
        bindText(stmt, 3, std::get<std::string>(value));
    }
}

}  // namespace

// Per key the later frame wins, and a delete replaces an earlier value. A later clear drops all
// that came before: {a=1} followed by cleared with {b=2} leaves cleared with {b=2}.
void SettingsBatch::append(SettingsBatch&& later) {
    if (later.cleared) {
        *this = std::move(later);
        return;
    }
    for (auto& [key, value] : later.changes) {
        changes[key] = std::move(value);
    }
}

SettingsWriter::SettingsWriter(SqliteDb db, std::filesystem::path file)
    : db_(std::move(db)), file_(std::move(file)), thread_([this] { run(); }) {}

SettingsWriter::~SettingsWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SettingsWriter::submit(SettingsBatch batch) {
    {
        std::lock_guard lock(mutex_);
        incoming_.append(std::move(batch));
        // Counted even for an empty batch, since run() wakes on the count and not on the contents;
        // this is how a retry gets through.
        ++requested_;
    }
    wake_.notify_one();
}

void SettingsWriter::flush() {
    std::unique_lock lock(mutex_);
    // Frames submitted after this point do not lengthen the wait.
    const long long target = requested_;
    idle_.wait(lock, [&] { return handled_ >= target; });
}

bool SettingsWriter::unsaved() const {
    std::lock_guard lock(mutex_);
    return keeping_ || !incoming_.empty();
}

void SettingsWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || requested_ > handled_; });
        // Stopping alone does not end the loop: hand-overs not yet handled are written first.
        if (requested_ == handled_) {
            // Stopping with nothing new: one last try of what a failure kept.
            if (keeping_) {
                lock.unlock();
                write(kept_);
            }
            return;
        }
        kept_.append(std::move(incoming_));
        // Moving from a batch leaves its `cleared` flag set, which would make the next frame
        // delete every row.
        incoming_ = {};
        // Noted before unlocking: if a fourth frame arrives while three are being written,
        // handled_ becomes 3 and the loop goes round again at once.
        const long long taken = requested_;
        keeping_ = !kept_.empty();
        lock.unlock();
        const bool saved = kept_.empty() || write(kept_);
        if (saved) {
            kept_ = {};
        }
        lock.lock();
        keeping_ = !saved;
        // Advances after a failed save too, so flush() returns and the thread sleeps until the
        // next submit instead of retrying in a loop.
        handled_ = taken;
        idle_.notify_all();
    }
}

bool SettingsWriter::exec(const char* sql) {
    return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// One transaction; on any failure it is rolled back, so the file keeps the
// last whole frame it had.
bool SettingsWriter::write(const SettingsBatch& batch) {
    sqlite3* d = db_.get();
    int code = SQLITE_OK;
    SqliteStmt upsert =
        prepareSql(d, "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)", code);
    SqliteStmt erase = code == SQLITE_OK
                           ? prepareSql(d, "DELETE FROM settings WHERE key = ?1", code)
                           : SqliteStmt();
    bool ok = code == SQLITE_OK && exec("BEGIN IMMEDIATE");
    if (ok && batch.cleared) {
        ok = exec("DELETE FROM settings");
    }
    for (auto it = batch.changes.begin(); ok && it != batch.changes.end(); ++it) {
        sqlite3_stmt* stmt = it->second ? upsert.get() : erase.get();
        // A statement that has been stepped must be reset before it takes new bindings.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        bindText(stmt, 1, it->first);
        if (it->second) {
            bindValue(stmt, *it->second);
        }
        ok = sqlite3_step(stmt) == SQLITE_DONE;
    }
    ok = ok && exec("COMMIT");
    // A full disk or a read-only folder fails every frame: the first failure
    // is logged, then only a count now and then, and the save that works again.
    const std::string who = "settings: saving to " + file_.string();
    if (!ok) {
        // The error text is read before ROLLBACK, which would replace it.
        failures_.failed(this, "save", log::Level::Error, who,
                         "settings: cannot save changes to " + file_.string() + " (" +
                             oneLine(sqlite3_errmsg(d)) + "); will retry at the next commit");
        // Autocommit is off only inside a transaction; BEGIN may have failed, or SQLite may have
        // rolled back by itself.
        if (sqlite3_get_autocommit(d) == 0) {
            exec("ROLLBACK");
        }
    } else {
        failures_.worked(this, "save");
    }
    return ok;
}

}  // namespace ft::engine
