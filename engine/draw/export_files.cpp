// The export folder's files: text as it is, pictures as PNG, each written by
// the safe file writer so a full disk never leaves half a file.
#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/core/file_io.h"
#include "engine/draw/png_encode.h"
#include "platform/children.h"
#include "platform/exports.h"
#include "platform/log.h"

namespace ft::exports {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLongestName = 64;

// A separator is not among the allowed characters and a leading dot is refused, so "..", "../a"
// and "a/b" all fail and an accepted name is a single entry directly inside the export folder.
bool goodName(std::string_view name) {
    return !name.empty() && name.size() <= kLongestName && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.';
           });
}

// The file to write, its folder made; empty after one error line.
fs::path target(std::string_view name) {
    // The name is checked before the folder is made, so a refused name leaves the disk untouched.
    if (!goodName(name)) {
        log::error("cannot export \"" + std::string(name) + "\": a file's name is 1 to " +
                   std::to_string(kLongestName) + " letters, digits, '_', '-' or '.'");
        return {};
    }
    const std::string dir = folder();
    if (dir.empty()) {
        log::error("cannot export " + std::string(name) + ": the settings are kept in memory only");
        return {};
    }
    std::error_code ec;
    // A folder that already exists is no error here. The error_code form reports a failure through
    // `ec` instead of throwing, since callers run this outside their try blocks.
    fs::create_directories(dir, ec);
    if (ec) {
        log::error("cannot export into " + dir + ": " + ec.message());
        return {};
    }
    return fs::path(dir) / name;
}

// Lets a unique_ptr free the surface on every way out, including when encoding or writing throws.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

}  // namespace

// Empty when there is no data folder, which target() takes as nowhere to export to.
std::string folder() {
    const std::string data = children::dataFolder();
    return data.empty() ? std::string() : (fs::path(data) / "export").string();
}

// Returns the path written, or an empty string once the failure has been logged.
std::string writeText(std::string_view name, std::string_view bytes) {
    const fs::path file = target(name);
    if (file.empty()) {
        return {};
    }
    try {
        engine::writeFileSafely(file, bytes);
    } catch (const std::exception& e) {
        log::error("cannot export " + file.string() + ": " + e.what());
        return {};
    }
    return file.string();
}

std::string writePicture(std::string_view name, int width, int height,
                         const std::vector<std::uint8_t>& rgba) {
    // Four bytes per texel with no row padding: a 2 x 3 picture must bring exactly 24 bytes. The
    // row copies below rely on this size.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        log::error("cannot export \"" + std::string(name) + "\": " + std::to_string(rgba.size()) +
                   " bytes are no " + std::to_string(width) + " x " + std::to_string(height) +
                   " picture");
        return {};
    }
    const fs::path file = target(name);
    if (file.empty()) {
        return {};
    }
    // Image files hold the top row first; row 0 here is the bottom one.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> topFirst(rgba.size());
    // With width 2 and height 3 a row is 8 bytes, so row 0 lands at byte 16, row 1 at 8 and row 2
    // at 0.
    for (int y = 0; y < height; ++y) {
        std::copy_n(
            rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * rowBytes),
            rowBytes,
            topFirst.begin() +
                static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * rowBytes));
    }
    try {
        // The surface borrows the pixels of `topFirst` without copying them, so that vector must
        // outlive it. RGBA32 means the bytes lie in the order R, G, B, A on any byte order of the
        // machine.
        std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(SDL_CreateRGBSurfaceWithFormatFrom(
            topFirst.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32));
        if (!surface) {
            throw std::runtime_error(SDL_GetError());
        }
        engine::writeFileSafely(file, engine::encodePng(surface.get()));
    } catch (const std::exception& e) {
        log::error("cannot export " + file.string() + ": " + e.what());
        return {};
    }
    return file.string();
}

bool removeFile(std::string_view name) {
    const fs::path file = target(name);
    if (file.empty()) {
        return false;
    }
    std::error_code ec;
    // Removing a file that is not there sets no error, so it counts as success.
    fs::remove(file, ec);
    if (ec) {
        log::error("cannot remove " + file.string() + " from the export: " + ec.message());
        return false;
    }
    return true;
}

}  // namespace ft::exports
