// Finding the font face for each script of a label, through fontconfig.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/text_runs.h"

namespace ft::engine {

// No usable font for some text: the message names what to install.
class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FontFace {
    std::filesystem::path file;
    int index = 0;  // the face within a collection (.ttc)
    std::string family;
    friend bool operator==(const FontFace&, const FontFace&) = default;
};

// Finds an installed face of `family` for language `lang` ("th", "zh-cn",
// "en"); nullopt when that family is not installed. A generic family
// ("sans", "serif", "monospace") matches any installed face that supports
// the language.
using FontLookup =
    std::function<std::optional<FontFace>(const std::string& family, const std::string& lang)>;

// The lookup through the system's fontconfig.
FontLookup systemFontLookup();
// Has fontconfig read its configuration and font lists (on first use they
// cost a few milliseconds); safe from any thread.
void readFontConfiguration();

// The language asked of fontconfig for a script.
const char* scriptLanguage(Script script);
// The families tried for a script when a label names `family`: that family
// first unless it is generic, then our preferred faces, then the generic
// family for the script's language.
std::vector<std::string> candidateFamilies(Script script, const std::string& family);
// The Debian packages that provide the preferred faces of a script.
const char* fontPackages(Script script);
bool isGenericFamily(const std::string& family);

}  // namespace ft::engine
