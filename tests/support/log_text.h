// Captured log lines as text, for test failure messages.
#pragma once

#include <string>

#include "engine/core/log_sink.h"

namespace ft::test {

// Every captured line, one per line.
inline std::string logText(const engine::LogCapture& log) {
    std::string all;
    for (const auto& line : log.lines()) {
        all += line.text + "\n";
    }
    return all;
}

}  // namespace ft::test
