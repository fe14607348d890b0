// Thai marks through the text rasteriser: every tone mark and every vowel
// written above or below its consonant, over consonants of each height, must
// come out inked, in the plain Thai face and in the looped one children learn
// to write from. The looped face is used for Thai labels only while it passes.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "engine/ui/text_render.h"

namespace ft::engine {
namespace {

// Consonants of each height: plain, with a tall stem (the marks must move
// aside or up), and with a tail below (a vowel below must make room).
const std::vector<std::string> kConsonants = {"ก", "น", "ป", "ฝ", "ฟ", "ฎ", "ฏ", "ฐ", "ญ"};
// What goes over or under a consonant, each on its own, and the tone marks
// also over a vowel above, where they stack one level higher.
const std::vector<std::string> kMarks = {
    "\u0E48",       "\u0E49",       "\u0E4A",       "\u0E4B",  // tone marks
    "\u0E31",       "\u0E34",       "\u0E35",       "\u0E36",
    "\u0E37",       "\u0E47",                                        // vowels and marks above
    "\u0E4C",       "\u0E4D",                                        // thanthakhat, nikhahit
    "\u0E38",       "\u0E39",       "\u0E3A",                        // vowels below
    "\u0E34\u0E48", "\u0E35\u0E49", "\u0E37\u0E4A", "\u0E31\u0E4B",  // tone over a vowel above
};

constexpr int kSize = 64;

// Pixels inked in `with` that are not inked in `without`, the two placed on
// one left edge and one baseline: what the last mark added.
int addedInk(const TextImage& without, const TextImage& with) {
    auto alpha = [](const TextImage& image, int x, int yFromBaseline) -> int {
        const int y = image.baseline + yFromBaseline;
        if (x < 0 || x >= image.width || y < 0 || y >= image.height) {
            return 0;
        }
        return image.rgba[static_cast<std::size_t>((y * image.width + x) * 4 + 3)];
    };
    int added = 0;
    for (int y = 0; y < with.height; ++y) {
        for (int x = 0; x < with.width; ++x) {
            const int fromBaseline = y - with.baseline;
            if (alpha(with, x, fromBaseline) > 128 && alpha(without, x, fromBaseline) < 64) {
                ++added;
            }
        }
    }
    return added;
}

struct Missing {
    std::string text;
    int ink = 0;
    int plainInk = 0;
};

// The syllables whose last mark `family` inks at less than half of what the
// plain face inks for it (a hidden or cut-off mark inks next to nothing).
std::vector<Missing> marksNotInked(TextRasteriser& text, const std::string& family) {
    const TextStyle looked{family, kSize, {0, 0, 0, 1}};
    const TextStyle plain{"Noto Sans Thai", kSize, {0, 0, 0, 1}};
    std::vector<Missing> out;
    for (const std::string& consonant : kConsonants) {
        for (const std::string& mark : kMarks) {
            // The last code point is the mark measured; what comes before it is the base.
            const std::string syllable = consonant + mark;
            const std::string base = consonant + mark.substr(0, mark.size() - 3);
            const int ink = addedInk(*text.render(base, looked), *text.render(syllable, looked));
            const int plainInk = addedInk(*text.render(base, plain), *text.render(syllable, plain));
            // The smallest mark, the dot below, inks about 20 pixels at this size.
            EXPECT_GE(plainInk, 10) << syllable << ": the plain face inks no mark";
            if (ink * 2 < plainInk) {
                out.push_back({syllable, ink, plainInk});
            }
        }
    }
    return out;
}

std::string describe(const std::vector<Missing>& missing) {
    std::string out;
    for (const Missing& m : missing) {
        out += "  " + m.text + ": " + std::to_string(m.ink) + " pixels (plain face " +
               std::to_string(m.plainInk) + ")\n";
    }
    return out;
}

TEST(UiThaiMarks, ThePlainFaceInksEveryMark) {
    TextRasteriser text;
    ASSERT_EQ(text.faceFor(Script::Thai, "Noto Sans Thai").family, "Noto Sans Thai");
    const auto missing = marksNotInked(text, "Noto Sans Thai");
    EXPECT_TRUE(missing.empty()) << describe(missing);
}

// Thai children learn the looped letter forms, so the looped face would be
// the one to read; but it must not lose a mark. On Debian 12's fonts it does:
// the low tone mark over sara i (กิ่, ปิ่) comes out with next to no ink of
// its own, so Thai labels keep the plain face (docs/interface.md says so).
// Should a font update mend that, this test says to switch.
TEST(UiThaiMarks, ThaiLabelsUseTheLoopedFaceOnlyIfItInksEveryMark) {
    TextRasteriser text;
    if (text.faceFor(Script::Thai, "Noto Looped Thai").family != "Noto Looped Thai") {
        GTEST_SKIP() << "Noto Looped Thai is not installed";
    }
    const auto missing = marksNotInked(text, "Noto Looped Thai");
    const std::string chosen = text.faceFor(Script::Thai, "sans").family;
    if (missing.empty()) {
        EXPECT_EQ(chosen, "Noto Looped Thai") << "the looped face inks every mark now: use it";
    } else {
        EXPECT_NE(chosen, "Noto Looped Thai") << "the looped face loses marks:\n"
                                              << describe(missing);
        std::cout << "the looped face loses " << missing.size() << " of "
                  << kConsonants.size() * kMarks.size() << " marks, for example "
                  << missing.front().text << "\n";
    }
}

}  // namespace
}  // namespace ft::engine
