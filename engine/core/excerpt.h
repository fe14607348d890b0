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
// \", \\, \x1b), bytes that are not UTF-8 as \xNN, and cut after about
// `maxBytes` bytes of input with "..." (never inside a character).
std::string excerpt(std::string_view text, std::size_t maxBytes = 64);

// A whole log line kept to one line: control characters escaped as in
// excerpt() (backslashes and quotes are left alone, so quotes already
// escaped stay readable), cut after `maxBytes` with a count of what was cut.
std::string singleLine(std::string_view line, std::size_t maxBytes = 4096);

}  // namespace ft::engine
