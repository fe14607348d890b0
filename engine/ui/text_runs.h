// Splitting a label into runs of one script, so that each run can be shaped
// with a font that has its glyphs (SDL_ttf has no font fallback, and the Thai
// faces have no Latin digits).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ft::engine {

enum class Script { Latin, Thai, Han };

// The script's four-letter tag for the shaper ("Latn", "Thai", "Hani").
const char* scriptTag(Script script);
// A readable name for messages ("Latin", "Thai", "Chinese").
const char* scriptName(Script script);

struct TextRun {
    Script script = Script::Latin;
    std::string text;  // valid UTF-8
};

// Decodes UTF-8; a malformed sequence becomes U+FFFD and decoding goes on.
std::u32string decodeUtf8(std::string_view text);
// The same into `out`, which is cleared first and keeps its room.
void decodeUtf8(std::string_view text, std::u32string& out);
void appendUtf8(std::string& out, char32_t cp);

// Spaces, zero-width characters and combining marks: they have no script of
// their own (and spaces and zero-width characters no visible glyph).
bool isJoiner(char32_t cp);

// Splits `text` into runs, in order, each non-empty:
// - Thai is U+0E00..U+0E7F; Han covers the CJK ideographs, radicals, kana,
//   CJK punctuation and the full-width forms; everything else is Latin.
// - Spaces, zero-width characters and combining marks join the run before
//   them (at the start: the run after them).
// - Digits and ASCII punctuation join a Han run next to them (the CJK faces
//   have them), and are Latin otherwise: never Thai, whose faces lack them.
std::vector<TextRun> splitRuns(std::string_view text);

// A run as a range of the code points of the text split.
struct RunSpan {
    Script script = Script::Latin;
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the last
};

// Splits text as splitRuns does into lists it keeps from one text to the
// next, so that splitting allocates nothing once they have room.
class RunSplitter {
public:
    // The runs of `text`, valid until the next split.
    const std::vector<RunSpan>& split(std::string_view text);
    // The code points of the text last split.
    const std::u32string& codePoints() const { return codePoints_; }

private:
    std::u32string codePoints_;
    std::vector<std::optional<Script>> scripts_;
    std::vector<RunSpan> spans_;
};

}  // namespace ft::engine
