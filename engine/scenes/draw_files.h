// The drawing wing's JSON files, read here in the wing that alone holds the
// JSON library: a kernel program's list of kernels ("*.kernels.json") and a
// sprite file (".sprite.json", see platform/texture.h). Every error is an
// AssetError naming the file and what it got wrong.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/texture.h"

namespace ft::engine {

// One kernel of a program file: its name, its group's sides as the file
// gives them (none to three; the rest stay 1), and its compute shader's
// source when the file names one beside it.
struct KernelFileEntry {
    std::string name;
    std::vector<int> group;
    std::optional<std::string> glsl;
};

// The kernels of the program file `file`, in its order, each checked (and
// its shader read) before the next is looked at.
std::vector<KernelFileEntry> readKernelFile(const std::filesystem::path& file);

// A sprite file: the texture it names (a path under content/), and its
// rectangle, pivot and pixels per unit, each read when asked for, so that
// the caller finds the texture first and a file wrong in both is reported
// for the texture. Each gives none when the file leaves it out.
struct SpriteFile {
    std::string texture;
    std::function<std::optional<Rect>()> rect;
    std::function<std::optional<Vec2>()> pivot;
    std::function<std::optional<float>()> pixelsPerUnit;
};
SpriteFile readSpriteFile(const std::filesystem::path& file);

}  // namespace ft::engine
