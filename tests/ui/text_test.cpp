// Labels: runs by script, faces found through fontconfig, shaped images of
// Thai, English and Chinese, the image cache, and missing fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log_sink.h"
#include "engine/ui/text_render.h"
#include "engine/ui/text_runs.h"

namespace ft::engine {
namespace {

std::string describe(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& r : runs) {
        out += std::string(out.empty() ? "" : " | ") + scriptName(r.script) + ":" + r.text;
    }
    return out;
}

TEST(UiTextRuns, SplitsByScriptAndPlacesSpacesAndDigits) {
    struct Case {
        const char* text;
        const char* runs;
    };
    const std::vector<Case> cases = {
        {"Hello", "Latin:Hello"},
        {"สวัสดี", "Thai:สวัสดี"},
        {"你好", "Chinese:你好"},
        // Digits never go to Thai: its faces have none.
        {"3 เกม", "Latin:3  | Thai:เกม"},
        {"เกม 3", "Thai:เกม  | Latin:3"},
        {"ครั้งที่ 10!", "Thai:ครั้งที่  | Latin:10!"},
        // Next to Chinese they stay in the Chinese run (its face has them).
        {"第3关", "Chinese:第3关"},
        {"你好, Tom", "Chinese:你好,  | Latin:Tom"},
        {"3个", "Chinese:3个"},
        {"ไทย English 中文", "Thai:ไทย  | Latin:English  | Chinese:中文"},
        {"  เกม", "Thai:  เกม"},  // leading spaces join the first run
        {"   ", "Latin:   "},
        {"", ""},
        {"a\xff"
         "b",
         "Latin:a\xEF\xBF\xBD"
         "b"},                             // a bad byte becomes U+FFFD
        {"e\xCC\x81", "Latin:e\xCC\x81"},  // a combining mark stays with its letter
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(splitRuns(c.text)), c.runs) << c.text;
    }
}

TEST(UiTextRuns, DecodesUtf8AndRefusesMalformedSequences) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    const std::vector<Case> cases = {
        {"A\xC3\xA9", U"A\u00E9"},
        {"\xE0\xB8\x81", U"\u0E01"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xE0\xB8", U"\uFFFD\uFFFD"},            // cut short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeUtf8(c.bytes), c.expected);
        if (c.expected.find(U'\uFFFD') == std::u32string::npos) {
            std::string back;
            for (char32_t cp : c.expected) {
                appendUtf8(back, cp);
            }
            EXPECT_EQ(back, c.bytes);
        }
    }
}

// Rendering with the fonts installed on this machine.
class UiText : public ::testing::Test {
protected:
    TextRasteriser text;
    TextStyle style{"sans", 32, {0.2f, 0.4f, 0.6f, 1.0f}};
};

int inkedPixels(const TextImage& image) {
    int n = 0;
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
        n += image.rgba[i] > 0 ? 1 : 0;
    }
    return n;
}

TEST_F(UiText, ThaiEnglishAndChineseRenderWithGlyphsFromTheirOwnFaces) {
    struct Case {
        const char* text;
        int characters;  // visible ones, for a plausible width
    };
    for (const Case& c : {Case{"สวัสดี", 4}, Case{"Hello", 5}, Case{"你好", 2}, Case{"3 เกม", 3}}) {
        SCOPED_TRACE(c.text);
        const auto image = text.render(c.text, style);
        ASSERT_GT(image->width, 0);
        EXPECT_EQ(image->rgba.size(), static_cast<std::size_t>(image->width * image->height * 4));
        EXPECT_GE(image->height, 32);
        EXPECT_LE(image->height, 32 * 2);
        EXPECT_GE(image->width, c.characters * 8);
        EXPECT_LE(image->width, c.characters * 48);
        EXPECT_GT(inkedPixels(*image), image->width * image->height / 20);
        for (const PlacedRun& run : text.layout(c.text, style)) {
            EXPECT_TRUE(run.glyphsProvided) << run.text << " in " << run.face.file;
        }
        // Inked pixels carry the label's colour.
        for (std::size_t i = 0; i < image->rgba.size(); i += 4) {
            if (image->rgba[i + 3] > 0) {
                EXPECT_EQ(image->rgba[i], 51);
                EXPECT_EQ(image->rgba[i + 2], 153);
                break;
            }
        }
    }
}

// A key that types a Thai vowel or tone mark shows it on a dotted circle,
// shaped with the mark in the Thai face, so the mark sits on the circle.
TEST_F(UiText, ADottedCircleCarriesAThaiMarkInTheThaiRun) {
    const std::vector<PlacedRun> runs = text.layout("\u25CC\u0E34", style);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].face, text.layout("\u0E01", style)[0].face);
    EXPECT_TRUE(runs[0].glyphsProvided);
}

TEST_F(UiText, TheDigitOfAThaiLabelComesFromALatinFace) {
    const std::vector<PlacedRun> runs = text.layout("3 เกม", style);
    ASSERT_EQ(runs.size(), 2u);
    const FontFace& thai = runs[1].face;
    const FontFace& latin = runs[0].face;
    EXPECT_NE(thai, latin);
    // The reason for the split: the Thai face would draw a box for the 3.
    EXPECT_FALSE(text.hasGlyph(thai, U'3'));
    EXPECT_TRUE(text.hasGlyph(latin, U'3'));
    EXPECT_EQ(runs[1].x, runs[0].width);  // side by side
    // The whole label is as wide as its runs, and as wide as their own renders.
    const auto whole = text.render("3 เกม", style);
    EXPECT_EQ(whole->width, text.render("3 ", style)->width + text.render("เกม", style)->width);
}

TEST_F(UiText, EachScriptGetsItsPreferredFace) {
    struct Case {
        Script script;
        std::vector<std::string> families;  // any of these
        int index;
    };
    for (const Case& c :
         {Case{Script::Thai, {"Noto Sans Thai", "Loma"}, 0},
          Case{Script::Han, {"Noto Sans CJK SC"}, 2}, Case{Script::Latin, {"Noto Sans"}, 0}}) {
        SCOPED_TRACE(scriptName(c.script));
        const FontFace& face = text.faceFor(c.script, "sans");
        EXPECT_NE(std::find(c.families.begin(), c.families.end(), face.family), c.families.end())
            << face.family;
        EXPECT_EQ(face.index, c.index);
    }
    // A named family that has the script comes first; one that lacks it is passed over.
    EXPECT_EQ(text.faceFor(Script::Thai, "Loma").family, "Loma");
    EXPECT_NE(text.faceFor(Script::Han, "Loma").family, "Loma");
}

TEST_F(UiText, ImagesAreCachedByTextFamilySizeAndColour) {
    const auto first = text.render("Hello", style);
    EXPECT_EQ(text.render("Hello", style), first);
    TextStyle other = style;
    other.color = {1, 0, 0, 1};
    EXPECT_NE(text.render("Hello", other), first);
    other = style;
    other.size = 20;
    const auto smaller = text.render("Hello", other);
    EXPECT_NE(smaller, first);
    EXPECT_LT(smaller->height, first->height);
    EXPECT_EQ(text.render("", style)->width, 0);

    // The least recently used go once the cache is full.
    for (std::size_t i = 0; i < TextRasteriser::kCacheLimit; ++i) {
        text.render("n" + std::to_string(i), style);
    }
    EXPECT_EQ(text.cachedImages(), TextRasteriser::kCacheLimit);
    EXPECT_NE(text.render("Hello", style), first);
}

::testing::AssertionResult sameImage(const TextImage& got, const TextImage& want) {
    if (got.width != want.width || got.height != want.height || got.baseline != want.baseline) {
        return ::testing::AssertionFailure()
               << got.width << "x" << got.height << " baseline " << got.baseline << ", want "
               << want.width << "x" << want.height << " baseline " << want.baseline;
    }
    if (got.rgba != want.rgba) {
        return ::testing::AssertionFailure() << "the pixels differ";
    }
    return ::testing::AssertionSuccess();
}

// A label whose text keeps changing (a clock) has its new images made in the
// room of the ones it showed before. Each must still be the image of a
// rasteriser that reused nothing, and an image someone else holds must never
// change under them.
TEST_F(UiText, ALabelWhoseTextChangesShowsWhatAFreshRenderShows) {
    TextRasteriser fresh;
    const std::string kept = "00:00:11 and a longer tail";
    const std::vector<std::string> texts = {
        "00:00:08",      "00:00:09",      "00:00:10", "7",        kept,       "00:00:12",
        "เวลา 00:00:13", "时间 00:00:14", "",         "00:00:15", "00:00:15", "00:00:09"};
    std::shared_ptr<const TextImage> shown;
    std::shared_ptr<const TextImage> held;
    TextImage heldPixels;
    std::string previous;
    bool first = true;
    for (int round = 0; round < 3; ++round) {
        for (const std::string& t : texts) {
            SCOPED_TRACE("round " + std::to_string(round) + ": \"" + t + "\"");
            const bool changed = text.renderShown(shown, t, style.family, style.size, style.color);
            EXPECT_EQ(changed, first || t != previous);
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(sameImage(*shown, *fresh.render(t, style)));
            // The long one's image of the second round is held from here on;
            // the label shows it again, from the cache, when it comes back.
            if (round == 1 && t == kept) {
                held = shown;
                heldPixels = *held;
            } else if (held) {
                EXPECT_EQ(shown == held, t == kept);
                EXPECT_TRUE(sameImage(*held, heldPixels));
            }
            previous = t;
            first = false;
        }
    }
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(sameImage(*held, heldPixels));
    // The changing label did not pile images up: the one held, the one shown,
    // and the one it showed before it came back to the held one (which it
    // could not write into then).
    EXPECT_EQ(text.cachedImages(), 3u);
    // An image handed out by render() is held too: the label never writes into it.
    const auto handedOut = text.render("00:00:15", style);
    const TextImage handedOutPixels = *handedOut;
    for (const char* t : {"00:00:15", "00:00:16", "00:00:17"}) {
        text.renderShown(shown, t, style.family, style.size, style.color);
        EXPECT_TRUE(sameImage(*shown, *fresh.render(t, style))) << t;
    }
    EXPECT_TRUE(sameImage(*handedOut, handedOutPixels));
}

// Once the cache is full its least recently used image makes room for the
// next, reused in place unless someone still holds it.
TEST_F(UiText, AFullCacheReusesOnlyImagesNoOneHolds) {
    TextRasteriser fresh;
    std::vector<std::pair<std::shared_ptr<const TextImage>, TextImage>> held;
    for (std::size_t i = 0; i < 2 * TextRasteriser::kCacheLimit + 20; ++i) {
        // Lengths that vary, so that reused images grow and shrink.
        const std::string t = std::string(i % 3 == 0 ? "เกม " : "") + std::to_string(i * 7919);
        const auto image = text.render(t, style);
        if (i % 50 == 0) {
            held.emplace_back(image, *image);
        }
        if (i % 29 == 0) {
            EXPECT_TRUE(sameImage(*image, *fresh.render(t, style))) << t;
        }
    }
    EXPECT_EQ(text.cachedImages(), TextRasteriser::kCacheLimit);
    for (const auto& [image, pixels] : held) {
        EXPECT_TRUE(sameImage(*image, pixels));
    }
}

// Text shown at a size that keeps changing opens a font per size: the fonts
// used least recently are closed, and text at a closed size renders as before.
TEST_F(UiText, FontsAtManySizesAreClosedLeastRecentlyUsedFirst) {
    const std::string mixed = "Hi สวัสดี 你好";
    TextStyle first = style;
    first.size = 10;
    const TextImage before = *text.render(mixed, first);
    for (int size = 11; size < 11 + 3 * static_cast<int>(TextRasteriser::kOpenFontLimit); ++size) {
        TextStyle grown = style;
        grown.size = size;
        text.render(mixed, grown);
        EXPECT_LE(text.openFonts(), TextRasteriser::kOpenFontLimit) << size;
    }
    // Past the image cache too, so the text is shaped again from a new font.
    for (std::size_t i = 0; i < TextRasteriser::kCacheLimit; ++i) {
        text.render("n" + std::to_string(i), style);
    }
    const TextImage after = *text.render(mixed, first);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    EXPECT_EQ(after.baseline, before.baseline);
    EXPECT_EQ(after.rgba, before.rgba);
}

TEST_F(UiText, SizesOutOfRangeAreRefused) {
    for (int size : {0, -3, TextRasteriser::kMaxSize + 1}) {
        TextStyle bad = style;
        bad.size = size;
        EXPECT_THROW(text.render("Hello", bad), std::invalid_argument) << size;
    }
}

TEST(UiTextFonts, AMissingFontIsOneClearErrorNamingThePackage) {
    struct Case {
        const char* missingLanguage;  // nullptr: no fonts at all
        const char* text;
        const char* package;
    };
    for (const Case& c :
         {Case{"th", "สวัสดี", "fonts-thai-tlwg"}, Case{"th", "3 เกม", "fonts-noto-core"},
          Case{"zh-cn", "你好", "fonts-noto-cjk"}, Case{nullptr, "Hello", "fonts-noto-core"}}) {
        SCOPED_TRACE(c.text);
        const FontLookup system = systemFontLookup();
        TextRasteriser text(
            [&](const std::string& family, const std::string& lang) -> std::optional<FontFace> {
                if (!c.missingLanguage || lang == c.missingLanguage) {
                    return std::nullopt;
                }
                return system(family, lang);
            });
        try {
            text.render(c.text, {});
            ADD_FAILURE() << "rendered without its font";
        } catch (const FontError& e) {
            EXPECT_NE(std::string(e.what()).find(c.package), std::string::npos) << e.what();
        }
        // The other scripts still render.
        if (c.missingLanguage) {
            EXPECT_GT(text.render("Hello", {})->width, 0);
        }
    }
}

TEST(UiTextFonts, AFaceThatCannotBeOpenedIsPassedOverAndNamed) {
    const FontLookup system = systemFontLookup();
    TextRasteriser broken([](const std::string&, const std::string&) {
        return std::optional<FontFace>(FontFace{"/nonexistent/font.ttf", 0, "Ghost"});
    });
    try {
        broken.render("Hello", {});
        ADD_FAILURE() << "rendered with a missing file";
    } catch (const FontError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/font.ttf"), std::string::npos)
            << e.what();
    }
    // A bad first candidate does not hide a good second one.
    TextRasteriser recovering([&](const std::string& family, const std::string& lang) {
        if (family == "Noto Sans") {
            return std::optional<FontFace>(FontFace{"/nonexistent/font.ttf", 0, "Noto Sans"});
        }
        return system(family, lang);
    });
    EXPECT_GT(recovering.render("Hello", {})->width, 0);
}

// A font file that opens but cannot be read (cut short on the disk) is
// refused once, with one error line naming it, and the next face of the
// list draws the text: never a blank label.
TEST(UiTextFonts, AFontFileCutShortIsRefusedOnceAndTheNextFaceDraws) {
    const FontLookup system = systemFontLookup();
    const std::string dir = testing::TempDir() + "/ft-cut-fonts";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* family;  // the preferred face, cut short
        const char* lang;
        const char* text;
        double keep;  // the part of the file kept
    };
    const Case cases[] = {
        {"Noto Sans", "en", "Hello", 0.5},
        {"Noto Sans", "en", "Hello", 0.02},
        {"Noto Sans Thai", "th", "สวัสดี", 0.5},
        {"Noto Sans Thai", "th", "สวัสดี", 0.1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " kept " + std::to_string(c.keep));
        const std::optional<FontFace> real = system(c.family, c.lang);
        ASSERT_TRUE(real.has_value());
        std::ifstream in(real->file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        const std::string cut = dir + "/cut" + std::to_string(n++) + ".ttf";
        std::ofstream(cut, std::ios::binary) << bytes.substr(
            0, static_cast<std::size_t>(static_cast<double>(bytes.size()) * c.keep));
        TextRasteriser text([&](const std::string& family, const std::string& lang) {
            if (family == c.family) {
                return std::optional<FontFace>(FontFace{cut, 0, c.family});
            }
            return system(family, lang);
        });
        LogCapture log;
        for (int i = 0; i < 3; ++i) {
            const auto image = text.render(c.text, {});
            ASSERT_GT(image->width, 0);
            bool ink = false;
            for (std::size_t p = 3; p < image->rgba.size(); p += 4) {
                ink = ink || image->rgba[p] != 0;
            }
            EXPECT_TRUE(ink) << "a blank label";
        }
        EXPECT_EQ(log.count(log::Level::Error), 1);
        EXPECT_EQ(log.count(log::Level::Error, cut), 1);
    }
}

}  // namespace
}  // namespace ft::engine
