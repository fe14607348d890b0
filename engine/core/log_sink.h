// Where log lines go: standard error, optionally a file, and any capture a
// test installs. Lines are written whole, one per call, from any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/log.h"

namespace ft::engine {

const char* levelName(log::Level level);

// Also write every line to `file` (appending). Returns false, with the
// reason in `why`, when it cannot be opened or is neither a regular file
// nor a terminal (a FIFO, a device such as /dev/full): it is never waited on.
// Error lines reach the file at once; other lines are buffered and written
// by flushLog(), which the engine calls at the end of every frame, so a
// crash or a kill loses at most the info and warning lines of its frame.
// A file that stops taking lines (a full disk) is reported once on standard
// error and written no more; logFileFailed() says so from then on.
bool logToFile(const std::filesystem::path& file, std::string* why = nullptr);
bool logFileFailed();
// Writes out the file's buffered lines; costs one load when there are none.
void flushLog();
void closeLogFile();
void setLogToStderr(bool on);

// Collects log lines while alive; tests use it to check what was logged.
class LogCapture {
public:
    struct Line {
        log::Level level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const;
    // Lines of a level that contain `part`.
    int count(log::Level level, const std::string& part = {}) const;
    bool contains(const std::string& part) const;
    void clear();

private:
    int id_;
};

}  // namespace ft::engine
