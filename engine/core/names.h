// The one way scene names and asset paths become file paths.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ft::engine {

// A scene name is letters, digits, '_', '-' and '.', without "..". Returns
// the file content/scenes/NAME.json, or nothing (with `why` filled in).
// Both functions also refuse a path that a symbolic link leads out of the
// content folder.
std::optional<std::filesystem::path> sceneFile(const std::filesystem::path& contentDir,
                                               std::string_view name, std::string* why = nullptr);

// An asset path is '/'-separated parts of the same characters, none of them
// "." or "..", relative to the content folder.
std::optional<std::filesystem::path> assetFile(const std::filesystem::path& contentDir,
                                               std::string_view path, std::string* why = nullptr);

}  // namespace ft::engine
