// Script runs of a label (see engine/ui/text_runs.h).
#include "engine/ui/text_runs.h"

#include "platform/utf8.h"

#include <optional>

namespace ft::engine {
namespace {

// How a code point takes part in a run.
enum class Class {
    Strong,  // has a script of its own
    Weak,    // digits and ASCII punctuation: Han next to Han, Latin otherwise
    Joins,   // spaces, zero-width characters, combining marks: follow the neighbour
};

// Thai vowel signs and tone marks fall in this range too, so they count as strong and stay in a
// Thai run with their base letter.
bool isThai(char32_t c) {
    return c >= 0x0E00 && c <= 0x0E7F;
}

// The ideographic space U+3000 and the full-width comma U+FF0C are in these ranges, so they are
// strong Han characters, unlike their ASCII counterparts.
bool isHan(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FDF) ||  // radicals
           (c >= 0x3000 && c <= 0x303F) ||  // CJK punctuation
           (c >= 0x3040 && c <= 0x30FF) ||  // kana
           (c >= 0x3100 && c <= 0x312F) ||  // bopomofo
           (c >= 0x31C0 && c <= 0x31EF) ||  // strokes
           (c >= 0x3200 && c <= 0x33FF) ||  // enclosed letters, compatibility
           (c >= 0x3400 && c <= 0x4DBF) ||  // extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||  // unified ideographs
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||  // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width and half-width forms
           (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

// The dotted circle (U+25CC) joins too: it stands for the letter a mark
// goes on ("◌ิ" on a key), so it must be shaped in the mark's run.
bool joinsRun(char32_t c) {
    return c == ' ' || c == '\t' || c == 0x00A0 || (c >= 0x2000 && c <= 0x200F) || c == 0x202F ||
           c == 0x2060 || c == 0xFEFF || (c >= 0x0300 && c <= 0x036F) ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0x25CC;
}

// Setting bit 0x20 folds capitals onto small letters, so one range test excludes both: 'A' (0x41)
// becomes 0x61. '@' becomes 0x60, just below 'a', and stays weak.
bool weak(char32_t c) {
    return c < 0x80 && c > ' ' && !((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

Class classify(char32_t c) {
    if (joinsRun(c)) {
        return Class::Joins;
    }
    if (weak(c)) {
        return Class::Weak;
    }
    // This includes control characters other than tab, so a line break is strong and
    // strongScript() calls it Latin.
    return Class::Strong;
}

// Latin is also the fallback: Cyrillic, or the U+FFFD put in for bad bytes, is looked for in the
// Latin face.
Script strongScript(char32_t c) {
    if (isThai(c)) {
        return Script::Thai;
    }
    if (isHan(c)) {
        return Script::Han;
    }
    return Script::Latin;
}

}  // namespace

bool isJoiner(char32_t cp) {
    return joinsRun(cp);
}

// These are the four-letter ISO 15924 codes that SDL_ttf hands to HarfBuzz.
const char* scriptTag(Script script) {
    switch (script) {
        case Script::Thai:
            return "Thai";
        case Script::Han:
            return "Hani";
        case Script::Latin:
            break;
    }
    return "Latn";
}

const char* scriptName(Script script) {
    switch (script) {
        case Script::Thai:
            return "Thai";
        case Script::Han:
            return "Chinese";
        case Script::Latin:
            break;
    }
    return "Latin";
}

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    decodeUtf8(text, out);
    return out;
}

void decodeUtf8(std::string_view text, std::u32string& out) {
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::optional<utf8::CodePoint> c = utf8::decodeAt(text, i)) {
            out.push_back(c->value);
            i += c->bytes;
        } else {
            // One replacement per bad lead byte; the bytes after it are read again.
            out.push_back(0xFFFD);
            ++i;
        }
    }
}

void appendUtf8(std::string& out, char32_t cp) {
    utf8::append(out, cp);
}

// The spans cover all code points in order and without gaps. They and codePoints() are overwritten
// by the next call on the same splitter.
const std::vector<RunSpan>& RunSplitter::split(std::string_view text) {
    decodeUtf8(text, codePoints_);
    const std::u32string& cps = codePoints_;
    const std::size_t n = cps.size();

    // First the strong and weak characters get their script; joiners wait.
    std::vector<std::optional<Script>>& script = scripts_;
    script.assign(n, std::nullopt);
    for (std::size_t i = 0; i < n; ++i) {
        if (classify(cps[i]) == Class::Strong) {
            script[i] = strongScript(cps[i]);
        }
    }
    // Weak characters: Han when the nearest strong character on either side,
    // through other weak ones and joiners, is Han.
    for (std::size_t i = 0; i < n; ++i) {
        if (classify(cps[i]) != Class::Weak) {
            continue;
        }
        auto nearestStrong = [&](std::ptrdiff_t step) -> std::optional<Script> {
            for (auto j = static_cast<std::ptrdiff_t>(i) + step;
                 j >= 0 && j < static_cast<std::ptrdiff_t>(n); j += step) {
                const auto u = static_cast<std::size_t>(j);
                // The class is tested, not whether a script is set, because weak characters before
                // this one already have one and must not count as strong.
                if (classify(cps[u]) == Class::Strong) {
                    return script[u];
                }
            }
            return std::nullopt;
        };
        // In "A5中" the digit has Latin on its left and Han on its right, and becomes Han. Between
        // two Thai letters it becomes Latin and splits the Thai run.
        const bool han = nearestStrong(-1) == Script::Han || nearestStrong(+1) == Script::Han;
        script[i] = han ? Script::Han : Script::Latin;
    }
    // Joiners follow the character before them; leading ones the first that has a script.
    std::optional<Script> previous;
    // A space between Latin and Han therefore belongs to the Latin run.
    for (std::size_t i = 0; i < n; ++i) {
        if (script[i]) {
            previous = script[i];
        } else if (previous) {
            script[i] = previous;
        }
    }
    std::optional<Script> first;
    for (std::size_t i = 0; i < n && !first; ++i) {
        first = script[i];
    }
    spans_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        // Only leading joiners still lack a script here. Text made of joiners alone falls back to
        // Latin, and empty text yields no spans.
        const Script s = script[i].value_or(first.value_or(Script::Latin));
        if (spans_.empty() || spans_.back().script != s) {
            // The span opens empty and the line below extends it. "Hi 中" gives Latin 0 to 3, space
            // included, and Han 3 to 4.
            spans_.push_back({s, i, i});
        }
        spans_.back().end = i + 1;
    }
    return spans_;
}

// The text is copied out because the spans and code points die with the local splitter. Joined
// together, the runs give back the input, with U+FFFD in place of malformed bytes.
std::vector<TextRun> splitRuns(std::string_view text) {
    RunSplitter splitter;
    std::vector<TextRun> runs;
    for (const RunSpan& span : splitter.split(text)) {
        TextRun& run = runs.emplace_back(TextRun{span.script, {}});
        for (std::size_t i = span.begin; i < span.end; ++i) {
            appendUtf8(run.text, splitter.codePoints()[i]);
        }
    }
    return runs;
}

}  // namespace ft::engine
