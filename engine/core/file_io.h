// Reading outside files with a bound, and writing output files so that a
// failed write never leaves a partial file behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ft::engine {

// Why a file could not be read or written, as the end of a sentence that
// starts with the file's name ("no such file", "larger than 16 MiB").
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole of a regular file of at most `maxBytes` bytes. A folder, a
// device, a FIFO, a missing file or a larger file is a FileError; a file
// that grows while it is read is cut off at the bound and refused too, so
// memory never grows with what an outside file holds.
std::string readBoundedFile(const std::filesystem::path& file, std::uintmax_t maxBytes);
// The bound for the JSON content files (scenes, animation controllers, data
// files): ours are well below a megabyte.
inline constexpr std::uintmax_t kMaxJsonFileBytes = 16u << 20;

// "16 MiB", "64 KiB", "300 bytes": a bound said the way a person would.
std::string describeSize(std::uintmax_t bytes);

// Writes `bytes` as the whole of `file`. A regular (or new) file is written
// to a temporary file beside it, synced and renamed over it, so the old
// contents stay whole until the new ones are; on any failure the temporary
// file is removed and nothing at `file` changes. A target that exists and is
// not a regular file (a terminal, /dev/stdout, /dev/full) is written in place
// and every write is checked. Throws FileError;
// the folder must exist.
void writeFileSafely(const std::filesystem::path& file, std::string_view bytes);

}  // namespace ft::engine
