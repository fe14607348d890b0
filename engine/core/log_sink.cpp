// The log's sinks. A mutex keeps lines whole when a background scene load
// logs while the main thread does. Both outputs are written with write(2),
// every result checked: a standard error that fails (a closed pipe, a
// broken terminal) is skipped, and a log file that fails is reported once.
#include "engine/core/log_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/core/excerpt.h"

namespace ft::engine {
namespace {

struct Sinks {
    std::mutex mutex;
    bool toStderr = true;
    int file = -1;
    std::string filePath;
    std::string buffered;                // lines not yet written to the file
    std::atomic<bool> unflushed{false};  // buffered is not empty
    bool fileFailed = false;
    int nextCapture = 1;
    std::map<int, std::vector<LogCapture::Line>> captures;
};

Sinks& sinks() {
    static Sinks s;
    return s;
}

// Writes all of `bytes`; the errno of the first failure, or 0.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            return EIO;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// Standard error takes what it can: a failure there is no reason to stop.
void toStderr(std::string_view bytes) {
    (void)writeAll(STDERR_FILENO, bytes);
}

// Writes the file's buffered lines. The first failure is said once on
// standard error (and to the captures); the lines after it are dropped,
// and logFileFailed() tells the program, whose exit status says so.
void writeBuffered(Sinks& s) {
    if (s.file < 0 || s.buffered.empty()) {
        s.buffered.clear();
        s.unflushed.store(false);
        return;
    }
    const int error = writeAll(s.file, s.buffered);
    s.buffered.clear();
    s.unflushed.store(false);
    if (error == 0) {
        return;
    }
    s.fileFailed = true;
    ::close(s.file);
    s.file = -1;
    const std::string line = "the log file " + excerptPath(s.filePath) + " cannot be written (" +
                             std::strerror(error) + "): the lines after this one are not in it";
    if (s.toStderr) {
        toStderr("[error] " + line + "\n");
    }
    for (auto& [id, lines] : s.captures) {
        lines.push_back({log::Level::Error, line});
    }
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

bool logToFile(const std::filesystem::path& file, std::string* why) {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    if (s.file >= 0) {
        writeBuffered(s);
        ::close(s.file);
        s.file = -1;
    }
    s.fileFailed = false;
    // Not blocking while it opens: a FIFO with no reader is refused at once
    // (ENXIO) instead of waiting for one for ever.
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (why != nullptr) {
            *why =
                errno == ENXIO ? "it is a FIFO or a device with no reader" : std::strerror(errno);
        }
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || (!S_ISREG(st.st_mode) && ::isatty(fd) == 0)) {
        ::close(fd);
        if (why != nullptr) {
            *why = "it is not a regular file or a terminal";
        }
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    s.file = fd;
    s.filePath = file.string();
    return true;
}

bool logFileFailed() {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    return s.fileFailed;
}

void closeLogFile() {
    auto& s = sinks();
    std::lock_guard lock(s.mutex);
    writeBuffered(s);
    if (s.file >= 0) {
        ::close(s.file);
        s.file = -1;
    }
}

void flushLog() {
    auto& s = sinks();
    if (!s.unflushed.load(std::memory_order_relaxed)) {
        return;
    }
    std::lock_guard lock(s.mutex);
    writeBuffered(s);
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
    const std::string whole = "[" + std::string(engine::levelName(level)) + "] " + line + '\n';
    if (s.toStderr) {
        engine::toStderr(whole);
    }
    if (s.file >= 0) {
        s.buffered += whole;
        s.unflushed.store(true);
        if (level == Level::Error) {
            engine::writeBuffered(s);
        }
    }
    for (auto& [id, lines] : s.captures) {
        lines.push_back({level, line});
    }
}

}  // namespace ft::log
