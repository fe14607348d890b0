// Outside input quoted in messages stays short, printable and on one line.
#include "engine/core/excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace ft::engine {
namespace {

TEST(Excerpt, EscapesWhatATerminalWouldActOnAndCutsLongInput) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {"Mainmenu", "Mainmenu"},
        {"two\nlines\r\tand a tab", "two\\nlines\\r\\tand a tab"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"say \"hi\" \\ bye", "say \\\"hi\\\" \\\\ bye"},
        {"bell\a del\x7f", "bell\\x07 del\\x7f"},
        {"ไทย 中文", "ไทย 中文"},  // UTF-8 text stays as it is
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},  // a C1 control: escape on some terminals
        {"bad \xff\xfe byte", "bad \\xff\\xfe byte"},
        {"cut \xe0\xb8", "cut \\xe0\\xb8"},  // a character cut short
        {std::string(100, 'a'), std::string(64, 'a') + "..."},
        {std::string(63, 'a') + "ไทย", std::string(63, 'a') + "ไ..."},  // never inside a character
        {std::string("nul\0byte", 8), "nul\\x00byte"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(excerpt(c.text), c.quoted) << c.text;
    }
    // A megabyte of input quotes as a few dozen bytes.
    EXPECT_LT(excerpt(std::string(1 << 20, 'x')).size(), 80u);
}

TEST(Excerpt, ALogLineStaysOneLineAndSaysHowMuchWasCut) {
    EXPECT_EQ(singleLine("scene \"a\\b\" refused"), "scene \"a\\b\" refused");
    EXPECT_EQ(singleLine("first\n[error] forged"), "first\\n[error] forged");
    EXPECT_EQ(singleLine(std::string(5000, 'x'), 4096),
              std::string(4096, 'x') + " ... (904 more bytes)");
}

}  // namespace
}  // namespace ft::engine
