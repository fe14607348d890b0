// Writes the settings store's committed frames to its file on a thread of
// its own, so a frame never waits for the disk.
//
// Frames are handed over in order. Frames that wait together (the disk was
// slow, or a save failed) are merged and written as one transaction, so the
// file only ever holds whole frames, in the order they were committed: a kill
// or a power cut loses the frames not yet written, never part of one. A save
// that fails keeps its frames and is tried again at the next hand-over.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "engine/base/repeated_failure.h"
#include "engine/store/store_sql.h"

namespace ft::engine {

// The changes of one or more frames: `cleared` means every row goes first;
// then each key gets its value, or is deleted when it has none.
struct SettingsBatch {
    using Value = std::variant<int, float, std::string>;
    bool cleared = false;
    std::map<std::string, std::optional<Value>, std::less<>> changes;

    bool empty() const { return !cleared && changes.empty(); }
    // Adds a later frame's changes on top of these.
    void append(SettingsBatch&& later);
};

class SettingsWriter {
public:
    // Takes over `db`, which no other thread uses from now on.
    SettingsWriter(SqliteDb db, std::filesystem::path file);
    // Writes whatever is still waiting (once more if it fails), then stops.
    ~SettingsWriter();
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    // Hands a frame's changes over; an empty batch only asks for a retry of
    // a save that failed. Returns at once.
    void submit(SettingsBatch batch);
    // Waits until everything handed over has been written or has failed.
    void flush();
    // Whether changes handed over are not on disk yet (waiting, being
    // written, or kept after a failed save).
    bool unsaved() const;

private:
    void run();
    bool write(const SettingsBatch& batch);
    bool exec(const char* sql);

    SqliteDb db_;
    std::filesystem::path file_;
    RepeatedFailures failures_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    SettingsBatch incoming_;   // handed over, not yet taken by the thread
    long long requested_ = 0;  // hand-overs so far
    long long handled_ = 0;    // hand-overs the thread has tried to write
    bool keeping_ = false;     // the thread holds changes not on disk
    bool stopping_ = false;
    SettingsBatch kept_;  // the thread's own: being written, or kept after a failure
    std::thread thread_;  // last: starts once everything above is ready
};

}  // namespace ft::engine
