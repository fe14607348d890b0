// How long ago this process was started (exec, before its shared libraries
// were loaded), from the system's own count, for start-up figures: the
// game's first presented frame and the floor program that scripts/idle-cost
// measures it beside. Linux only; nothing when it cannot be read.
#pragma once

#include <time.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace ft::engine {

inline std::optional<double> secondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)),
                           std::istreambuf_iterator<char>());
    // The command name (field 2) may hold spaces: fields are counted after it.
    const auto close = text.rfind(')');
    timespec now{};
    const long hz = sysconf(_SC_CLK_TCK);
    if (close == std::string::npos || close + 2 > text.size() || hz <= 0 ||
        clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
        return std::nullopt;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long started = 0;  // field 22, in clock ticks since boot
    if (!(fields >> started)) {
        return std::nullopt;
    }
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
           static_cast<double>(started) / static_cast<double>(hz);
}

}  // namespace ft::engine
