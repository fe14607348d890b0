// The rules of a child's name before it is stored: trimmed, at most twenty
// code points of valid UTF-8, and no other child's (Latin letters without
// case), since --child finds a child by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "children/child_name.h"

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

}  // namespace
}  // namespace ft::kids
