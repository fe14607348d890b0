// Quoting outside input: escaping, cutting at a character boundary, one line.
#include "engine/core/excerpt.h"

#include <cstdint>
#include <vector>

namespace ft::engine {
namespace {

// The length of the UTF-8 character starting at `at`, or 0 when the bytes
// there are not one (a stray continuation byte, a cut or overlong sequence).
std::size_t utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    std::size_t length = 0;
    std::uint32_t min = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xe0) == 0xc0) {
        length = 2;
        min = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3;
        min = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    std::uint32_t code = lead & (0x7fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(at + i) & 0x3fu);
    }
    const bool surrogate = code >= 0xd800 && code <= 0xdfff;
    return code >= min && code <= 0x10ffff && !surrogate ? length : 0;
}

void appendHex(std::string& out, std::uint8_t byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xf];
}

// Appends the escaped form of the character at `at` to `out`; returns how
// many bytes of `text` it stands for.
std::size_t escapeOne(std::string& out, std::string_view text, std::size_t at, bool quoteChars) {
    const char c = text[at];
    const auto byte = static_cast<std::uint8_t>(c);
    if (c == '\n') {
        out += "\\n";
    } else if (c == '\r') {
        out += "\\r";
    } else if (c == '\t') {
        out += "\\t";
    } else if (quoteChars && (c == '\\' || c == '"')) {
        out += '\\';
        out += c;
    } else if (byte < 0x20 || byte == 0x7f) {
        appendHex(out, byte);
    } else if (byte >= 0x80) {
        const std::size_t length = utf8Length(text, at);
        if (length == 0) {
            appendHex(out, byte);
            return 1;
        }
        // C1 controls (U+0080..U+009F) act as escapes on some terminals.
        const bool c1 =
            length == 2 && byte == 0xc2 && static_cast<std::uint8_t>(text[at + 1]) < 0xa0;
        if (c1) {
            appendHex(out, byte);
            appendHex(out, static_cast<std::uint8_t>(text[at + 1]));
        } else {
            out.append(text.substr(at, length));
        }
        return length;
    } else {
        out += c;
    }
    return 1;
}

// Escapes `text` into `out`, first escaping and then cutting: it stops
// before the character whose escaped form would take `out` more than
// `maxBytes` past where it began. Returns how many bytes of `text` went in.
std::size_t escapeInto(std::string& out, std::string_view text, std::size_t maxBytes,
                       bool quoteChars) {
    const std::size_t base = out.size();
    std::string unit;
    std::size_t at = 0;
    while (at < text.size()) {
        unit.clear();
        const std::size_t used = escapeOne(unit, text, at, quoteChars);
        if (out.size() - base + unit.size() > maxBytes) {
            break;
        }
        out += unit;
        at += used;
    }
    return at;
}

}  // namespace

std::string excerpt(std::string_view text, std::size_t maxBytes) {
    std::string out;
    if (escapeInto(out, text, maxBytes, true) < text.size()) {
        out += "...";
    }
    return out;
}

std::string singleLine(std::string_view line, std::size_t maxBytes) {
    std::string out;
    const std::size_t used = escapeInto(out, line, maxBytes, false);
    if (used < line.size()) {
        out += " ... (" + std::to_string(line.size() - used) + " more bytes)";
    }
    return out;
}

std::string excerptPath(std::string_view path, std::size_t maxBytes) {
    // The escaped end of the path is at least as long as the bytes it stands
    // for, so only the last `maxBytes` bytes can be shown: start there, at
    // the beginning of a character.
    std::size_t from = path.size() > maxBytes ? path.size() - maxBytes : 0;
    while (from > 0 && from < path.size() &&
           (static_cast<std::uint8_t>(path[from]) & 0xc0) == 0x80) {
        ++from;
    }
    std::string escaped;
    std::vector<std::size_t> starts;  // where each character's escape begins
    for (std::size_t at = from; at < path.size();) {
        starts.push_back(escaped.size());
        at += escapeOne(escaped, path, at, true);
    }
    if (from == 0 && escaped.size() <= maxBytes) {
        return escaped;
    }
    std::size_t cut = 0;
    for (const std::size_t start : starts) {
        cut = start;
        if (escaped.size() - start <= maxBytes) {
            break;
        }
    }
    return "..." + escaped.substr(cut);
}

}  // namespace ft::engine
