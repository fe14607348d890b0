// The log's sinks. A mutex keeps lines whole when a background scene load
// logs while the main thread does.
#include "engine/core/log_sink.h"

#include "engine/core/excerpt.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>

namespace ft::engine {
namespace {

// Sends a log line to standard error, to an open file and to every live capture. The functions
// share one Sinks object and hold its mutex while they use it, except that flushLog() first reads
// the unflushed flag without it. write() flushes the file at once for an error and otherwise sets
// that flag, which leaves the line for a later flushLog(). A capture is an entry in the map, made
// by its constructor and removed by its destructor.
struct Sinks {
    std::mutex mutex;
    bool toStderr = true;
    std::ofstream file;
    std::atomic<bool> unflushed{false};  // lines in the file's buffer
    int nextCapture = 1;
    std::map<int, std::vector<LogCapture::Line>> captures;
};

Sinks& sinks() {
    static Sinks s;
    return s;
}

}  // namespace

const char* levelName(log::Level level) {
    switch (level) {
        case log::Level::Info:
            return "info";
        case log::Level::Warning:
            return "warning";
        case log::Level::Error:
            return "error";
    }
    return "info";
}

bool logToFile(const std::filesystem::path& file) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    s.file.close();
    // close() sets the stream's fail bit when no file was open, as on the first call, so the state
    // is reset before the new file is opened.
    s.file.clear();
    s.file.open(file, std::ios::app);
    return s.file.is_open();
}

void closeLogFile() {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    s.file.close();
    s.unflushed.store(false);
}

void flushLog() {
    auto& s = sinks();
    // A line that another thread is just writing may be missed here; its flag stays set, so a
    // later call writes it out.
    if (!s.unflushed.load(std::memory_order_relaxed)) {
        return;
    }
    std::lock_guard lock(s.mutex);
    s.file.flush();
    s.unflushed.store(false);
}

void setLogToStderr(bool on) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

LogCapture::LogCapture() {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    id_ = s.nextCapture++;
    // Naming the entry makes it, empty; from here on write() adds lines to it.
    s.captures[id_];
}

LogCapture::~LogCapture() {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    s.captures.erase(id_);
}

// The copy is made under the mutex, so count() and contains() can walk it without holding the
// lock.
std::vector<LogCapture::Line> LogCapture::lines() const {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    return s.captures[id_];
}

int LogCapture::count(log::Level level, const std::string& part) const {
    int n = 0;
    for (const auto& line : lines()) {
        // An empty part is found in any text, so count(level) alone gives the number of lines of
        // that level.
        if (line.level == level && line.text.find(part) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

bool LogCapture::contains(const std::string& part) const {
    for (const auto& line : lines()) {
        if (line.text.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void LogCapture::clear() {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    s.captures[id_].clear();
}

}  // namespace ft::engine

namespace ft::log {

void write(Level level, std::string_view raw) {
    // One call is one line, whatever outside input it quotes.
    const std::string line = engine::singleLine(raw);
    auto& s = engine::sinks();
    std::lock_guard lock(s.mutex);
    const char* name = engine::levelName(level);
    if (s.toStderr) {
        std::cerr << "[" << name << "] " << line << '\n';
    }
    if (s.file.is_open()) {
        s.file << "[" << name << "] " << line << '\n';
        if (level == Level::Error) {
            s.file.flush();
            // The flush also wrote the info and warning lines buffered before this one, so nothing
            // is left waiting.
            s.unflushed.store(false);
        } else {
            s.unflushed.store(true);
        }
    }
    for (auto& [id, lines] : s.captures) {
        lines.push_back({level, line});
    }
}

}  // namespace ft::log
