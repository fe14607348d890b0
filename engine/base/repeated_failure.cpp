// The count of each repeating failure, and its first, every-so-often and last lines.
#include "engine/base/repeated_failure.h"

namespace ft::engine {

// Keeps one map entry per failing source and stage behind a mutex: failed() creates or updates it,
// worked() removes it and reports how long the run was, forget() drops a source's entries without
// a line. The atomic flag mirrors whether the map holds anything, so worked() can return without
// locking. Log lines are written after the mutex is released.
void RepeatedFailures::failed(const void* source, const char* stage, log::Level level,
                              const std::string& who, const std::string& line) {
    std::unique_lock lock(mutex_);
    auto [it, fresh] = failing_.try_emplace(Key{source, stage});
    any_.store(true);
    Entry& e = it->second;
    ++e.total;
    // A changed line restarts repeats but not total, so the end line counts the failures under
    // both.
    if (fresh || e.line != line) {
        e.who = who;
        e.line = line;
        e.level = level;
        e.repeats = 0;
        lock.unlock();
        log::write(level, line);
        return;
    }
    // The first count comes at repeat 600, which is failure 601 of an unchanged line.
    if (++e.repeats % kCountEvery != 0) {
        return;
    }
    const std::string count = who + ": the same failure again, " + std::to_string(e.repeats) +
                              " times since it was logged";
    lock.unlock();
    log::write(level, count);
}

void RepeatedFailures::worked(const void* source, const char* stage) {
    if (!any_.load(std::memory_order_relaxed)) {
        return;
    }
    std::unique_lock lock(mutex_);
    const auto it = failing_.find(Key{source, stage});
    if (it == failing_.end()) {
        return;
    }
    // Copied, since the erase destroys the entry and the line is written later.
    const Entry e = it->second;
    failing_.erase(it);
    any_.store(!failing_.empty());
    lock.unlock();
    if (e.total > 1) {
        log::info(e.who + ": works again after failing " + std::to_string(e.total) +
                  " times in a row");
    }
}

void RepeatedFailures::forget(const void* source) {
    if (!any_.load(std::memory_order_relaxed)) {
        return;
    }
    std::lock_guard lock(mutex_);
    std::erase_if(failing_, [source](const auto& entry) { return entry.first.first == source; });
    any_.store(!failing_.empty());
}

}  // namespace ft::engine
