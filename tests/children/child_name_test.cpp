// The rules of a child's name before it is stored: trimmed, at most twenty
// code points of valid UTF-8, and no other child's (Latin letters without
// case), since --child finds a child by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "children/child_name.h"
#include "platform/utf8.h"

namespace ft::kids {
namespace {

std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

TEST(ChildName, IsTrimmedShortTextAndNoOtherChilds) {
    // Child 1 is being named; 2 and 3 have names, 4 none.
    const std::vector<children::Child> all = {
        {1, "Anna", 0}, {2, "Émile", 1}, {3, "小明", 2}, {4, "", 3}};
    struct Case {
        const char* what;
        std::string typed;
        NameProblem problem;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"blanks at the ends go", "  Ben\t", NameProblem::None, "Ben"},
        {"an ideographic space too", "\u3000小红\u3000", NameProblem::None, "小红"},
        {"inner blanks stay", "Ben  Li", NameProblem::None, "Ben  Li"},
        {"empty clears the name", "", NameProblem::None, ""},
        {"blanks alone clear it", "   ", NameProblem::None, ""},
        {"the child's own name", "anna", NameProblem::None, "anna"},
        {"twenty Thai code points", repeated("ก่", 10), NameProblem::None, repeated("ก่", 10)},
        {"twenty letters and blanks after", repeated("a", 20) + "  ", NameProblem::None,
         repeated("a", 20)},
        {"twenty-one letters", repeated("a", 21), NameProblem::TooLong, ""},
        {"twenty-one Chinese characters", repeated("字", 21), NameProblem::TooLong, ""},
        {"a Thai mark is a code point", repeated("ก่", 10) + "ก", NameProblem::TooLong, ""},
        {"another child's, in capitals", "ÉMILE", NameProblem::Taken, ""},
        {"another child's, with blanks", " émile ", NameProblem::Taken, ""},
        {"another child's Chinese name", "小明", NameProblem::Taken, ""},
        {"Thai and Chinese have no case", "小明明", NameProblem::None, "小明明"},
        {"not UTF-8", "Ben\xff", NameProblem::NotText, ""},
        {"an overlong form", "\xc0\xaf", NameProblem::NotText, ""},
        {"a cut sequence", "Ben\xe0\xb8", NameProblem::NotText, ""},
        {"a surrogate", "\xed\xa0\x80", NameProblem::NotText, ""},
        {"a control character inside", "Ben\nLi", NameProblem::NotText, ""},
        {"a zero-width space alone", "\u200b", NameProblem::Invisible, ""},
        {"a word joiner and a byte-order mark", "\u2060\ufeff", NameProblem::Invisible, ""},
        {"invisible between trimmed blanks", "\u00a0\u200d\u3000", NameProblem::Invisible, ""},
        {"soft hyphen, joiners and a Hangul filler", "\u00ad\u200c\u3164", NameProblem::Invisible,
         ""},
        {"a tag character and a blank inside", "\U000E0041 \u180E", NameProblem::Invisible, ""},
        {"a letter among them shows", "\u200bBen\u2060", NameProblem::None, "\u200bBen\u2060"},
        {"no-break and ideographic spaces go", "\u00a0Ben\u3000", NameProblem::None, "Ben"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CheckedName checked = checkName(c.typed, 1, all);
        EXPECT_EQ(checked.problem, c.problem);
        EXPECT_EQ(checked.name, c.stored);
    }
    // Someone else naming themselves Anna finds it taken.
    EXPECT_EQ(checkName("ANNA", 4, all).problem, NameProblem::Taken);
    EXPECT_TRUE(sameName("Ben", "bEN"));
    EXPECT_FALSE(sameName("Ben", "Benn"));
    EXPECT_FALSE(sameName("A×", "A÷")) << "× and ÷ are no letters";
}

// A stand-in for the text renderer's widths: Latin letters 0.58 of the
// size, Thai letters 0.65 and their marks nothing, Chinese 1, blanks 0.3.
float ems(std::string_view text, int size) {
    float width = 0.0f;
    const std::u32string points = utf8::decode(text).value();
    for (const char32_t c : points) {
        const bool mark = c == 0x0E48 || c == 0x0E34;
        width += c == U' ' ? 0.3f : c < 0x80 ? 0.58f : mark ? 0.0f : c < 0x2000 ? 0.65f : 1.0f;
    }
    return width * static_cast<float>(size);
}

// Under a picture a name takes the largest font size at which it fits, and
// is cut short with an ellipsis when it does not fit at the smallest.
TEST(ChildName, FitsItsPlateByItsSizeOrIsCutShort) {
    struct Case {
        const char* what;
        std::string name;
        std::string shown;
        int fontSize;
    };
    const std::vector<Case> cases = {
        {"a short name at the largest size", "Anna", "Anna", 24},
        {"Thai at the largest size", "สมชาย", "สมชาย", 24},
        {"ten Chinese characters smaller", repeated("字", 10), repeated("字", 10), 17},
        {"twenty letters cut at the smallest", "abcdefghijklmnopqrst", "abcdefghijklmnop\u2026",
         16},
        {"no blank before the ellipsis", "abcdefghijklmnop qrst", "abcdefghijklmnop\u2026", 16},
        {"a Thai letter keeps its mark", repeated("ก่", 20), repeated("ก่", 14) + "\u2026", 16},
        {"not UTF-8 shows nothing", "Ben\xff", "", 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NameTag tag = fitName(c.name, 170.0f, 24, 16, ems);
        EXPECT_EQ(tag.text, c.shown);
        EXPECT_EQ(tag.fontSize, c.fontSize);
    }
}

}  // namespace
}  // namespace ft::kids
