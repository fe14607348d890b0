// The drawing wing's JSON files read for it: kernel programs and sprite
// files.
#include "engine/scenes/draw_files.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/excerpt.h"
#include "engine/core/file_io.h"
#include "platform/asset.h"

namespace ft::engine {
namespace {

// Larger groups than a GPU would run are refused as likely mistakes.
constexpr int kMaxGroupSide = 1024;

// A kernel's compute shader: a file beside the kernel program, named
// without folders so it cannot point anywhere else.
std::string readShader(const std::filesystem::path& program, const std::string& kernel,
                       const nlohmann::json& name) {
    const std::string what =
        excerptPath(program.string()) + ": kernel \"" + excerpt(kernel) + "\": \"glsl\" ";
    if (!name.is_string()) {
        throw AssetError(what + "must be a file name");
    }
    const std::string file = name.get<std::string>();
    // Both slashes are refused on every platform. "." and ".." contain no slash, so they need
    // tests of their own: "blur.glsl" passes, "sub/blur.glsl" does not.
    if (file.empty() || file.find_first_of("/\\") != std::string::npos || file == "." ||
        file == "..") {
        throw AssetError(what + "must name a file beside the program, got \"" + file + "\"");
    }
    std::ifstream in(program.parent_path() / file, std::ios::binary);
    if (!in) {
        throw AssetError(what + "names " + file + ", which cannot be read");
    }
    // The iterator pair copies the file byte for byte, line endings included. An empty shader file
    // gives an empty string, which still counts as a shader, unlike a kernel without "glsl".
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

float jsonNumber(const nlohmann::json& value, const std::string& what) {
    if (!value.is_number()) {
        throw AssetError(what + " must be a number");
    }
    return value.get<float>();
}

}  // namespace

std::vector<KernelFileEntry> readKernelFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw AssetError("cannot read " + excerptPath(file.string()));
    }
    // The false argument turns parse exceptions off, so bad text comes back as a discarded value.
    // The check below therefore covers both broken text and valid JSON that is not an object.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        throw AssetError(excerptPath(file.string()) + " is not a JSON object");
    }
    // The document is const, and a const lookup of a missing key is undefined, so contains must
    // come before each [] here and in the loop.
    if (!doc.contains("kernels") || !doc["kernels"].is_array()) {
        throw AssetError(excerptPath(file.string()) +
                         " needs \"kernels\": a list of {\"name\", \"group\"}");
    }
    std::vector<KernelFileEntry> entries;
    for (const nlohmann::json& k : doc["kernels"]) {
        if (!k.is_object() || !k.contains("name") || !k["name"].is_string() ||
            k["name"].get<std::string>().empty()) {
            throw AssetError(excerptPath(file.string()) + ": every kernel needs a \"name\"");
        }
        KernelFileEntry entry;
        entry.name = k["name"].get<std::string>();
        // The new entry is not in the list yet, so it is compared only with the kernels before it;
        // pushing it first would make it its own duplicate.
        for (const auto& other : entries) {
            if (other.name == entry.name) {
                throw AssetError(excerptPath(file.string()) + ": kernel \"" + excerpt(entry.name) +
                                 "\" is listed twice");
            }
        }
        if (k.contains("group")) {
            const nlohmann::json& g = k["group"];
            // One to three sides are accepted: [8, 8] stores two numbers, and a kernel without
            // "group" leaves the list empty.
            if (!g.is_array() || g.empty() || g.size() > 3) {
                throw AssetError(excerptPath(file.string()) + ": kernel \"" + excerpt(entry.name) +
                                 "\": \"group\" must be [x, y, z]");
            }
            for (std::size_t i = 0; i < g.size(); ++i) {
                // The integer test comes first, so 8.0 is refused although its value is whole. The
                // range is checked as long long, before narrowing: as a 32-bit int, 4294967297
                // would turn into 1 and pass.
                if (!g[i].is_number_integer() || g[i].get<long long>() < 1 ||
                    g[i].get<long long>() > kMaxGroupSide) {
                    throw AssetError(excerptPath(file.string()) + ": kernel \"" +
                                     excerpt(entry.name) +
                                     "\": group sizes are whole numbers from 1 to " +
                                     std::to_string(kMaxGroupSide));
                }
                entry.group.push_back(g[i].get<int>());
            }
        }
        if (k.contains("glsl")) {
            entry.glsl = readShader(file, entry.name, k["glsl"]);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

SpriteFile readSpriteFile(const std::filesystem::path& file) {
    // The document is shared because the three readers below run after this function has returned.
    // Each keeps a copy of the pointer, and the parsed JSON lives until the last of them is
    // destroyed.
    auto doc = std::make_shared<nlohmann::json>();
    try {
        *doc = nlohmann::json::parse(readBoundedFile(file, 1u << 20));
    } catch (const std::exception& e) {
        // This parse does throw, so one handler serves both a file that cannot be read and text
        // that is not JSON.
        throw AssetError("cannot read " + excerptPath(file.string()) + ": " + e.what());
    }
    if (!doc->is_object()) {
        throw AssetError(excerptPath(file.string()) + " is not a JSON object");
    }
    if (!doc->contains("texture") || !(*doc)["texture"].is_string()) {
        throw AssetError(excerptPath(file.string()) +
                         " needs \"texture\": the path of an image under content/");
    }
    SpriteFile sprite;
    sprite.texture = (*doc)["texture"].get<std::string>();
    // A malformed rectangle is reported when this is called, not when the sprite file is read; a
    // caller that never asks will not hear of it.
    sprite.rect = [doc, file]() -> std::optional<Rect> {
        // Only a missing key gives none. An explicit null counts as present and is refused below,
        // since null is not an array.
        if (!doc->contains("rect")) {
            return std::nullopt;
        }
        const auto& r = (*doc)["rect"];
        if (!r.is_array() || r.size() != 4) {
            throw AssetError(excerptPath(file.string()) +
                             ": \"rect\" must be [x, y, width, height]");
        }
        // Braces evaluate their values left to right, so when several are wrong the error names
        // the first.
        return Rect{jsonNumber(r[0], "rect x"), jsonNumber(r[1], "rect y"),
                    jsonNumber(r[2], "rect width"), jsonNumber(r[3], "rect height")};
    };
    sprite.pivot = [doc, file]() -> std::optional<Vec2> {
        if (!doc->contains("pivot")) {
            return std::nullopt;
        }
        const auto& p = (*doc)["pivot"];
        if (!p.is_array() || p.size() != 2) {
            throw AssetError(excerptPath(file.string()) + ": \"pivot\" must be [x, y]");
        }
        return Vec2{jsonNumber(p[0], "pivot x"), jsonNumber(p[1], "pivot y")};
    };
    // It follows the same rule as the rectangle: a missing key gives none, while a null is refused
    // as not a number.
    sprite.pixelsPerUnit = [doc]() -> std::optional<float> {
        if (!doc->contains("pixelsPerUnit")) {
            return std::nullopt;
        }
        return jsonNumber((*doc)["pixelsPerUnit"], "pixelsPerUnit");
    };
    return sprite;
}

}  // namespace ft::engine
