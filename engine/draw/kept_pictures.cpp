// The child's pictures behind platform/pictures.h: PNG files in the current
// child's folder's "pictures" folder, or a map of the engine's own while the
// settings live in memory only.
#include "platform/pictures.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/file_io.h"
#include "engine/draw/png_encode.h"
#include "platform/children.h"
#include "platform/log.h"

namespace ft::pictures {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLongestName = 64;
constexpr const char* kFolder = "pictures";

// The pictures of an engine whose settings are kept in memory.
struct InMemory {
    struct Kept {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
    };
    std::map<std::string, Kept, std::less<>> kept;
};

bool goodName(std::string_view name) {
    return !name.empty() && name.size() <= kLongestName &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-';
           });
}

// Logs and returns false for a name that is no picture's.
bool checkName(std::string_view name, std::string_view doing) {
    if (goodName(name)) {
        return true;
    }
    log::error("cannot " + std::string(doing) + " the picture \"" + std::string(name) +
               "\": a picture's name is 1 to " + std::to_string(kLongestName) +
               " letters, digits, '_' or '-'");
    return false;
}

// The pictures folder of the current child's folder (beside the child's
// store, so the pictures follow the child); empty when in memory.
fs::path folder() {
    const fs::path own = children::folder();
    return own.empty() ? fs::path() : own / kFolder;
}

fs::path fileOf(const fs::path& dir, std::string_view name) {
    return dir / (std::string(name) + ".png");
}

InMemory& inMemory() {
    return engine::Engine::current().service<InMemory>();
}

}  // namespace

bool save(std::string_view name, int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (!checkName(name, "keep")) {
        return false;
    }
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        log::error("cannot keep the picture \"" + std::string(name) +
                   "\": " + std::to_string(rgba.size()) + " bytes are no " + std::to_string(width) +
                   " x " + std::to_string(height) + " picture");
        return false;
    }
    const fs::path dir = folder();
    if (dir.empty()) {
        inMemory().kept[std::string(name)] = {width, height, rgba};
        return true;
    }
    // Image files hold the top row first; texture row 0 is the bottom one.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> topFirst(rgba.size());
    for (int y = 0; y < height; ++y) {
        std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(y * rowBytes), rowBytes,
                    topFirst.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * rowBytes));
    }
    const fs::path file = fileOf(dir, name);
    try {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            throw std::runtime_error("cannot make the folder: " + ec.message());
        }
        // The quickest deflate: the picture is written in the frame its
        // stage ends in, and flat colouring packs well even so.
        engine::writeFileSafely(file, engine::encodePngRgba(topFirst.data(), width, height, 1));
    } catch (const std::exception& e) {
        log::error("cannot keep the picture " + file.string() + ": " + e.what());
        return false;
    }
    return true;
}

bool has(std::string_view name) {
    if (!goodName(name)) {
        return false;
    }
    const fs::path dir = folder();
    if (dir.empty()) {
        return inMemory().kept.find(name) != inMemory().kept.end();
    }
    std::error_code ec;
    return fs::is_regular_file(fileOf(dir, name), ec);
}

Ref<Texture> load(Scene& owner, std::string_view name) {
    if (!checkName(name, "read")) {
        return {};
    }
    const fs::path dir = folder();
    if (dir.empty()) {
        const auto it = inMemory().kept.find(name);
        if (it == inMemory().kept.end()) {
            return {};
        }
        Ref<Texture> texture = Texture::create(owner, it->second.width, it->second.height);
        texture->cpuBytes() = it->second.rgba;
        texture->apply();
        return texture;
    }
    const fs::path file = fileOf(dir, name);
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        return {};
    }
    try {
        const std::unique_ptr<Texture> read = Texture::loadFile(file);
        Ref<Texture> texture = Texture::create(owner, read->width(), read->height());
        texture->cpuBytes() = read->cpuBytes();
        texture->apply();
        return texture;
    } catch (const std::exception& e) {
        log::error("cannot read the kept picture " + file.string() + ": " + e.what());
        return {};
    }
}

void removeAll() {
    inMemory().kept.clear();
    const fs::path dir = folder();
    if (dir.empty()) {
        return;
    }
    std::error_code ec;
    if (!fs::exists(dir, ec)) {
        return;
    }
    // Only the pictures: anything else someone put in the folder stays.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
        const fs::path& p = entry.path();
        if (p.extension() == ".png" && goodName(p.stem().string())) {
            std::error_code removed;
            fs::remove(p, removed);
            if (removed) {
                log::error("cannot remove the kept picture " + p.string() + ": " +
                           removed.message());
            }
        }
    }
    fs::remove(dir, ec);  // only when it is left empty
}

}  // namespace ft::pictures
