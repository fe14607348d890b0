// Scene names and asset paths checked before they reach the file system.
#include "engine/core/names.h"

namespace ft::engine {
namespace {

bool allowedChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

bool checkPart(std::string_view part, std::string* why) {
    auto fail = [why](std::string text) {
        if (why) {
            *why = std::move(text);
        }
        return false;
    };
    if (part.empty()) {
        return fail("is empty or has an empty part (a leading, trailing or doubled '/')");
    }
    if (part.find("..") != std::string_view::npos) {
        return fail("contains \"..\"");
    }
    if (part == ".") {
        return fail("is \".\"");
    }
    for (char c : part) {
        if (!allowedChar(c)) {
            return fail("contains a character other than letters, digits, '_', '-' and '.'");
        }
    }
    return true;
}

// The name check is only about spelling: a symbolic link inside the content
// folder could still lead out of it. What the path resolves to must lie in
// the resolved content folder (links that stay inside are fine).
bool staysInside(const std::filesystem::path& contentDir, const std::filesystem::path& file,
                 std::string* why) {
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::weakly_canonical(contentDir, ec);
    if (ec) {
        return true;  // no content folder to leave: the file is not there either
    }
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(file, ec);
    if (ec) {
        return true;  // cannot be resolved, so cannot be opened: "not found" says it
    }
    const std::filesystem::path inside = resolved.lexically_relative(root);
    if (inside.empty() || *inside.begin() == "..") {
        if (why) {
            *why = "leads outside the content folder (through a symbolic link)";
        }
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::filesystem::path> sceneFile(const std::filesystem::path& contentDir,
                                               std::string_view name, std::string* why) {
    if (!checkPart(name, why)) {
        return std::nullopt;
    }
    std::filesystem::path file = contentDir / "scenes" / (std::string(name) + ".json");
    if (!staysInside(contentDir, file, why)) {
        return std::nullopt;
    }
    return file;
}

std::optional<std::filesystem::path> assetFile(const std::filesystem::path& contentDir,
                                               std::string_view path, std::string* why) {
    std::filesystem::path result = contentDir;
    std::size_t start = 0;
    while (true) {
        std::size_t end = path.find('/', start);
        std::string_view part =
            path.substr(start, end == std::string_view::npos ? end : end - start);
        if (!checkPart(part, why)) {
            return std::nullopt;
        }
        result /= std::string(part);
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    if (!staysInside(contentDir, result, why)) {
        return std::nullopt;
    }
    return result;
}

}  // namespace ft::engine
