// Bounded reads and safe writes on POSIX file descriptors: the checks have to
// look at the file that is actually open (a name can change between a check
// and an open), and every write and close has to report its own failure.
#include "engine/core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace ft::engine {
namespace {

namespace fs = std::filesystem;

std::string lastError() {
    return std::strerror(errno);
}

// Closes the descriptor when it goes out of scope, unless it was closed by hand.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now; false (with errno set) when the close reports a failure,
    // which for a file on a full disk is often the first sign of it.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "it is a folder";
    }
    if (S_ISFIFO(mode)) {
        return "it is a pipe, not a regular file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "it is a device, not a regular file";
    }
    return "it is not a regular file";
}

// Makes the rename itself survive a power cut; a failure here is not worth
// failing the write for, since the data are already in place.
void syncFolder(const fs::path& folder) {
    Descriptor dir(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) {
        ::fsync(dir.get());
    }
}

fs::path temporaryBeside(const fs::path& file) {
    static std::atomic<unsigned> counter{0};
    fs::path temp = file;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return temp;
}

}  // namespace

std::string describeSize(std::uintmax_t bytes) {
    constexpr std::uintmax_t kKiB = 1024;
    if (bytes >= kKiB * kKiB && bytes % (kKiB * kKiB) == 0) {
        return std::to_string(bytes / (kKiB * kKiB)) + " MiB";
    }
    if (bytes >= kKiB && bytes % kKiB == 0) {
        return std::to_string(bytes / kKiB) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

std::string readBoundedFile(const fs::path& file, std::uintmax_t maxBytes) {
    // Non-blocking, so that opening a FIFO nobody writes to returns at once.
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) {
        if (errno == ENOENT || errno == ENOTDIR) {
            throw FileError("no such file");
        }
        throw FileError("cannot be opened (" + lastError() + ")");
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        throw FileError("cannot be examined (" + lastError() + ")");
    }
    if (!S_ISREG(info.st_mode)) {
        throw FileError(kindOf(info.st_mode));
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        throw FileError("it is larger than " + describeSize(maxBytes));
    }
    std::string text;
    text.resize(static_cast<std::size_t>(info.st_size));
    std::size_t used = 0;
    while (true) {
        if (used == text.size()) {
            if (used > maxBytes) {
                throw FileError("it is larger than " + describeSize(maxBytes));
            }
            // The file may have grown since fstat: look for one more byte
            // than the bound allows, never more.
            text.resize(used + 1);
        }
        const ssize_t n = ::read(fd.get(), text.data() + used, text.size() - used);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            throw FileError("read failed (" + lastError() + ")");
        }
        if (n == 0) {
            break;
        }
        used += static_cast<std::size_t>(n);
    }
    text.resize(used);
    return text;
}

void writeFileSafely(const fs::path& file, std::string_view bytes) {
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) {
            throw FileError(kindOf(info.st_mode));
        }
        // Devices and pipes cannot be replaced by a rename: write in place.
        Descriptor fd(::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
        if (!fd.valid() || !writeAll(fd.get(), bytes) || !fd.close()) {
            throw FileError(lastError());
        }
        return;
    }
    const fs::path temp = temporaryBeside(file);
    Descriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
    if (!fd.valid()) {
        throw FileError(lastError());
    }
    const bool written = writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    const int writeErrno = errno;
    const bool closed = fd.close();
    if (!written || !closed || ::rename(temp.c_str(), file.c_str()) != 0) {
        const std::string why = std::strerror(written ? errno : writeErrno);
        ::unlink(temp.c_str());
        throw FileError(why);
    }
    syncFolder(file.parent_path());
}

}  // namespace ft::engine
