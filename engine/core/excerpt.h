// Outside input quoted in log lines and refusals: a scene name, a script
// word, a command-line value. Quoted raw, such a piece could be megabytes
// long, write terminal escape sequences, or hold a newline that forges a
// second log line; these keep every quote short and every line one line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ft::engine {

// `text` with backslashes, quotes and control characters escaped (\n, \t,
// \", \\, \x1b), bytes that are not UTF-8 as \xNN, then cut to at most
// `maxBytes` bytes with "..." after them (never inside a character or an
// escape).
std::string excerpt(std::string_view text, std::size_t maxBytes = 64);

// A path quoted the same way, but cut at its start: "..." and its last
// `maxBytes` bytes, where the file's own name is.
std::string excerptPath(std::string_view path, std::size_t maxBytes = 64);

// A whole log line kept to one line: control characters escaped as in
// excerpt() (backslashes and quotes are left alone, so quotes already
// escaped stay readable), then cut to at most `maxBytes` bytes with a count
// of the bytes of `line` left out: " ... (N more bytes)".
std::string singleLine(std::string_view line, std::size_t maxBytes = 4096);

}  // namespace ft::engine
