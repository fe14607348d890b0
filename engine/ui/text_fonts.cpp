// Font lookup through fontconfig, and which faces each script prefers.
#include "engine/ui/text_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

namespace ft::engine {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

struct LangSetDeleter {
    void operator()(FcLangSet* l) const { FcLangSetDestroy(l); }
};

bool sameName(std::string a, std::string b) {
    auto lower = [](std::string& s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::erase(s, ' ');
    };
    lower(a);
    lower(b);
    return a == b;
}

const FcChar8* fc(const std::string& s) {
    return reinterpret_cast<const FcChar8*>(s.c_str());
}

// fontconfig loads its configuration on first use and keeps it for the
// process; handing it back at exit keeps leak checkers quiet. Every pattern
// of ours is destroyed before we return, so nothing of it is still held then.
void releaseFontconfigAtExit() {
    static const bool registered = [] {
        std::atexit([] { FcFini(); });
        return true;
    }();
    (void)registered;
}

std::optional<FontFace> fontconfigLookup(const std::string& family, const std::string& lang) {
    releaseFontconfigAtExit();
    Pattern pattern(FcPatternCreate());
    if (!pattern) {
        return std::nullopt;
    }
    FcPatternAddString(pattern.get(), FC_FAMILY, fc(family));
    {
        std::unique_ptr<FcLangSet, LangSetDeleter> langs(FcLangSetCreate());
        FcLangSetAdd(langs.get(), fc(lang));
        FcPatternAddLangSet(pattern.get(), FC_LANG, langs.get());
    }
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match || result != FcResultMatch) {
        return std::nullopt;
    }
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) {
        return std::nullopt;
    }
    int index = 0;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);

    // fontconfig always answers with something: accept a named family only
    // when that is what came back, a generic one when it supports the language.
    std::string matchedFamily;
    bool familyMatches = false;
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        const std::string n = reinterpret_cast<const char*>(name);
        if (i == 0) {
            matchedFamily = n;
        }
        if (sameName(n, family)) {
            familyMatches = true;
            matchedFamily = n;
        }
    }
    if (!familyMatches) {
        if (!isGenericFamily(family)) {
            return std::nullopt;
        }
        FcLangSet* supported = nullptr;
        if (FcPatternGetLangSet(match.get(), FC_LANG, 0, &supported) != FcResultMatch ||
            FcLangSetHasLang(supported, fc(lang)) == FcLangDifferentLang) {
            return std::nullopt;
        }
    }
    return FontFace{reinterpret_cast<const char*>(file), index, matchedFamily};
}

}  // namespace

void readFontConfiguration() {
    releaseFontconfigAtExit();
    FcInit();
}

FontLookup systemFontLookup() {
    return &fontconfigLookup;
}

bool isGenericFamily(const std::string& family) {
    return family.empty() || sameName(family, "sans") || sameName(family, "sans-serif") ||
           sameName(family, "serif") || sameName(family, "monospace");
}

const char* scriptLanguage(Script script) {
    switch (script) {
        case Script::Thai:
            return "th";
        case Script::Han:
            return "zh-cn";
        case Script::Latin:
            break;
    }
    return "en";
}

std::vector<std::string> candidateFamilies(Script script, const std::string& family) {
    std::vector<std::string> out;
    if (!isGenericFamily(family)) {
        out.push_back(family);
    }
    switch (script) {
        case Script::Thai:
            // Not the looped Thai face: it hides some tone marks.
            out.insert(out.end(), {"Noto Sans Thai", "Loma"});
            break;
        case Script::Han:
            // Face 2 of the CJK collection: fontconfig gives the index.
            out.push_back("Noto Sans CJK SC");
            break;
        case Script::Latin:
            out.push_back("Noto Sans");
            break;
    }
    out.push_back(isGenericFamily(family) && !family.empty() ? family : "sans");
    return out;
}

const char* fontPackages(Script script) {
    switch (script) {
        case Script::Thai:
            return "fonts-noto-core (Noto Sans Thai) or fonts-thai-tlwg (Loma)";
        case Script::Han:
            return "fonts-noto-cjk (Noto Sans CJK SC)";
        case Script::Latin:
            break;
    }
    return "fonts-noto-core (Noto Sans)";
}

}  // namespace ft::engine
