// The diagnostic log: information, warning and error lines. Where they go
// (standard error, a file, a test's capture) is the engine's business.
#pragma once

#include <string_view>

namespace ft::log {

enum class Level { Info, Warning, Error };

void write(Level level, std::string_view line);

inline void info(std::string_view line) {
    write(Level::Info, line);
}
inline void warning(std::string_view line) {
    write(Level::Warning, line);
}
inline void error(std::string_view line) {
    write(Level::Error, line);
}

}  // namespace ft::log
