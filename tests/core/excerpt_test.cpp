// Outside input quoted in messages stays short, printable and on one line.
#include "engine/core/excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace ft::engine {
namespace {

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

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
        // Escaped first, then cut to 64 bytes: never inside a character or an escape.
        {std::string(63, 'a') + "ไทย", std::string(63, 'a') + "..."},
        {std::string(61, 'a') + "ไทย", std::string(61, 'a') + "ไ..."},
        {std::string(100, '\n'), repeat("\\n", 32) + "..."},
        {std::string(40, '\x1b'), repeat("\\x1b", 16) + "..."},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(excerpt(c.text), c.quoted) << c.text;
    }
    // A megabyte of input quotes as a few dozen bytes.
    EXPECT_LT(excerpt(std::string(1 << 20, 'x')).size(), 80u);
}

// Paths are cut at their start, so the file's own name stays in the quote.
TEST(Excerpt, APathKeepsItsEnd) {
    EXPECT_EQ(excerptPath("content/scenes/Mainmenu.json"), "content/scenes/Mainmenu.json");
    const std::string deep = std::string(4000, 'd') + "/scenes/Mainmenu.json";
    EXPECT_EQ(excerptPath(deep), "..." + std::string(43, 'd') + "/scenes/Mainmenu.json");
    EXPECT_EQ(excerptPath(std::string(70, 'x') + "/a\nb.png"),
              "..." + std::string(55, 'x') + "/a\\nb.png");
    EXPECT_EQ(excerptPath(std::string(100, '\n')), "..." + repeat("\\n", 32));
    EXPECT_EQ(excerptPath("ไทย" + std::string(62, 'p')), "..." + std::string(62, 'p'));
}

TEST(Excerpt, ALogLineStaysOneLineAndSaysHowMuchWasCut) {
    EXPECT_EQ(singleLine("scene \"a\\b\" refused"), "scene \"a\\b\" refused");
    EXPECT_EQ(singleLine("first\n[error] forged"), "first\\n[error] forged");
    EXPECT_EQ(singleLine(std::string(5000, 'x'), 4096),
              std::string(4096, 'x') + " ... (904 more bytes)");
    // Escaped first, then cut: control bytes that quadruple stay within the
    // bound, and the count is of the bytes of the line not shown.
    EXPECT_EQ(singleLine(std::string(3000, '\x1b'), 4096),
              repeat("\\x1b", 1024) + " ... (1976 more bytes)");
    EXPECT_EQ(singleLine("ab" + std::string(96000, '\x01'), 10),
              "ab\\x01\\x01 ... (95998 more bytes)");
}

}  // namespace
}  // namespace ft::engine
