/*
 * Turns a JSON scene dump into a plain-text list of problems, so a caller can compare the result
 * with an empty string and print what is wrong. Both checks first pick out the active scene's
 * objects, skip those inactive in the hierarchy, and ignore components that draw nothing. One then
 * compares rectangles and positions with the screen size; the other decodes label text letter by
 * letter and compares each letter's script with the wanted language. A dump without an active
 * scene gives a message, not an empty result, so it cannot pass unnoticed.
 */
#include "tests/scenario/scene_checks.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace ft::scenario {

using nlohmann::json;

namespace {

// The active scene's objects that are on, or null.
const json* activeObjects(const json& dump) {
    if (!dump.is_object() || !dump.contains("scenes")) {
        return nullptr;
    }
    for (const json& s : dump["scenes"]) {
        if (s.value("active", false)) {
            // Points into the dump, so the dump must outlive the result.
            return &s["objects"];
        }
    }
    return nullptr;
}

// A component that draws nothing: switched off, or wholly transparent (a
// label that only carries a value for another to show).
bool invisible(const json& c) {
    // A component without an enabled flag counts as switched off.
    if (!c.value("enabled", false)) {
        return true;
    }
    const json& fields = c["fields"];
    // Only a four-number colour with alpha at or below zero hides a component; one with no colour
    // field stays visible.
    return fields.contains("color") && fields["color"].is_array() && fields["color"].size() == 4 &&
           fields["color"][3].is_number() && fields["color"][3].get<double>() <= 0.0;
}

bool hasVisible(const json& object, std::initializer_list<std::string_view> kinds) {
    for (const json& c : object["components"]) {
        const std::string kind = c.value("kind", "");
        if (!invisible(c) && std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) {
            return true;
        }
    }
    return false;
}

// Half a pixel either way is rounding, not leaving the screen.
constexpr double kSlack = 0.5;

// The next code point of UTF-8 `text` from `at`, which it moves on; a broken
// sequence reads as one replacement character.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    // Expects `at` to be inside the text. The cast matters because char may be signed, and a
    // negative lead byte would break the comparisons and shifts below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
    // A sequence cut off by the end of the text moves `at` to the end, so the caller's loop stops.
    if (at + length > text.size()) {
        at = text.size();
        return 0xFFFD;
    }
    // The shifted mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    // The bytes E0 B8 81 give 0, then 0x38, then 0xE01, a Thai letter.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    return cp;
}

// The script a letter belongs to, or nullopt for digits, punctuation, spaces.
std::optional<Speech> scriptOf(char32_t cp) {
    // The upper range takes in accented Latin letters.
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || (cp >= 0xC0 && cp <= 0x24F)) {
        return Speech::English;
    }
    if (cp >= 0x0E01 && cp <= 0x0E5B && !(cp >= 0x0E50 && cp <= 0x0E59)) {
        return Speech::Thai;  // Thai digits count for any language
    }
    if ((cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF)) {
        return Speech::Chinese;
    }
    // Letters of scripts not listed here also end up as nullopt, so notSpeaking does not report
    // them.
    return std::nullopt;
}

}  // namespace

std::string offScreen(const json& dump, int width, int height) {
    const json* objects = activeObjects(dump);
    if (!objects) {
        return "no active scene in the dump\n";
    }
    const double w = width;
    const double h = height;
    std::string out;
    for (const json& o : *objects) {
        if (!o.value("activeInHierarchy", false)) {
            continue;
        }
        const std::string path = o.value("path", "");
        if (o.contains("rect")) {
            if (!hasVisible(o, {"Image", "LocalizableImage", "Text", "Button", "Toggle"})) {
                continue;
            }
            const json& r = o["rect"];
            const double x = r[0], y = r[1], rw = r[2], rh = r[3];
            const bool inside =
                x >= -kSlack && y >= -kSlack && x + rw <= w + kSlack && y + rh <= h + kSlack;
            // Covering the screen on all four sides excuses an overhang. At 1280x720, [-10, 0,
            // 1300, 720] passes as a backdrop, while [1200, 50, 100, 72] ends at 1300 and is
            // reported.
            const bool backdrop =
                x <= kSlack && y <= kSlack && x + rw >= w - kSlack && y + rh >= h - kSlack;
            if (!inside && !backdrop) {
                out += path + ": rectangle " + r.dump() + " leaves the screen\n";
            }
            // Interface elements are judged by their rectangle alone and never reach the position
            // test below.
            continue;
        }
        const bool drawn = hasVisible(o, {"SpriteRenderer"});
        // Path points are checked by name prefix even when they draw nothing.
        const bool pathPoint = o.value("name", "").rfind("Point", 0) == 0;
        if ((drawn || pathPoint) && o["screen"].is_array()) {
            const double x = o["screen"][0], y = o["screen"][1];
            // Only the position is tested, with no slack, so a sprite whose position is on the
            // edge passes even if part of its picture lies outside.
            if (x < 0 || y < 0 || x > w || y > h) {
                out += path + ": at " + o["screen"].dump() + ", off the screen\n";
            }
        }
    }
    return out;
}

std::string notSpeaking(const json& dump, Speech language) {
    const json* objects = activeObjects(dump);
    if (!objects) {
        return "no active scene in the dump\n";
    }
    // activeObjects returns the objects without their scene's name, so the active scene is looked
    // up again here.
    const bool languageScreen = [&] {
        for (const json& s : dump["scenes"]) {
            if (s.value("active", false)) {
                return s.value("name", "") == "Language";
            }
        }
        return false;
    }();
    std::string out;
    for (const json& o : *objects) {
        if (!o.value("activeInHierarchy", false)) {
            continue;
        }
        const std::string path = o.value("path", "");
        if (languageScreen && path.size() > 5 && path.ends_with("/Name")) {
            continue;  // each language's name, in that language
        }
        for (const json& c : o["components"]) {
            if (c.value("kind", "") != "Text" || invisible(c)) {
                continue;
            }
            const std::string text = c["fields"].value("text", "");
            for (std::size_t at = 0; at < text.size();) {
                const std::optional<Speech> script = scriptOf(nextCodePoint(text, at));
                // For Chinese, "2 games" passes over the digit and the space and is reported at
                // the "g".
                if (script && *script != language) {
                    out += path + ": \"" + text + "\"\n";
                    // One wrong letter is enough; stopping here keeps it to one line per label.
                    break;
                }
            }
        }
    }
    return out;
}

}  // namespace ft::scenario
