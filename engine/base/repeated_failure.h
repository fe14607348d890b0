// Keeps a failure that repeats (a component's call every frame, a settings
// save every frame) from flooding the log: its first line is logged, then
// only a count now and then, and one line when it stops failing.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/log.h"

namespace ft::engine {

class RepeatedFailures {
public:
    // A repeating failure gets one count line per this many repeats: ten
    // seconds of frames at 60 frames a second.
    static constexpr long long kCountEvery = 600;

    // One failure of `stage` of `source` (an object of the caller's, only
    // compared): `line` is logged the first time and whenever it differs
    // from the last one logged for them; a repeat of the same line is only
    // counted. `who` names the source in the count and end lines.
    // `stage` is compared by address: a string that outlives the source.
    void failed(const void* source, const char* stage, log::Level level, const std::string& who,
                const std::string& line);
    // `stage` of `source` went through: if it was failing, one line says
    // so with the number of failures. Costs a load when nothing is failing.
    void worked(const void* source, const char* stage);
    // Forgets a source that is gone, so another one made at its address
    // starts afresh.
    void forget(const void* source);

private:
    struct Entry {
        std::string who;
        std::string line;
        log::Level level = log::Level::Error;
        long long repeats = 0;  // failures since `line` was logged
        long long total = 0;    // failures in a row
    };
    using Key = std::pair<const void*, const char*>;

    std::mutex mutex_;
    std::map<Key, Entry> failing_;
    std::atomic<bool> any_{false};
};

}  // namespace ft::engine
