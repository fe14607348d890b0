// The freeing thread: started with the first big block, it frees the blocks
// and objects in the order they came and sleeps while there are none.
#include "engine/core/freed_off_thread.h"

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace ft::engine {
namespace {

// Set once the freeing thread has gone at the process's end: blocks freed
// after that (by objects that outlive it) are freed at once. Constant
// initialised and trivially destroyed, so it can be asked at any time.
constinit std::atomic<bool> closed{false};
// Set once memory is given back to the system only by this thread.
constinit std::atomic<bool> trimming{false};

// How long the thread waits after its last block before it gives the free
// memory back: a scene change frees in bursts, and the frames after it
// allocate again.
constexpr auto kTrimDelay = std::chrono::milliseconds(250);

class Freer {
public:
    ~Freer() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
        closed.store(true);
    }

    void take(std::unique_ptr<FreedOffThread> gone) {
        {
            const std::lock_guard lock(mutex_);
            blocks_.push_back(std::move(gone));
            if (!thread_.joinable()) {
                thread_ = std::thread([this] { run(); });
            }
        }
        changed_.notify_all();
    }

    void wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return blocks_.empty() && !freeing_; });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        bool freedSinceTrim = false;
        for (;;) {
            const auto due = [&] { return stopping_ || !blocks_.empty(); };
            if (freedSinceTrim && trimming.load() && !changed_.wait_for(lock, kTrimDelay, due)) {
                freeing_ = true;
                lock.unlock();
                ::malloc_trim(0);
                lock.lock();
                freeing_ = false;
                freedSinceTrim = false;
                changed_.notify_all();
                continue;
            }
            changed_.wait(lock, due);
            if (blocks_.empty()) {
                return;  // stopping with nothing left
            }
            std::unique_ptr<FreedOffThread> gone = std::move(blocks_.front());
            blocks_.pop_front();
            freeing_ = true;
            lock.unlock();
            gone.reset();
            lock.lock();
            freeing_ = false;
            freedSinceTrim = true;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<FreedOffThread>> blocks_;
    bool freeing_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

Freer& freer() {
    static Freer instance;
    return instance;
}

// A block of bytes on its way to the freeing thread.
struct Bytes : FreedOffThread {
    explicit Bytes(std::vector<std::uint8_t>&& b) : bytes(std::move(b)) {}
    std::vector<std::uint8_t> bytes;
};

}  // namespace

bool freeOffThread(std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint8_t> block = std::move(bytes);
    bytes.clear();
    if (block.capacity() < kFreedOffThreadBytes || closed.load()) {
        return false;  // freed here, as `block` goes
    }
    freer().take(std::make_unique<Bytes>(std::move(block)));
    return true;
}

void destroyOffThread(std::unique_ptr<FreedOffThread> gone) {
    if (gone && !closed.load()) {
        freer().take(std::move(gone));
    }
    // Otherwise destroyed here, as `gone` goes.
}

void trimMemoryOffThread() {
    static const bool once = [] {
        // Big blocks stay in the C library's heaps, up to the size its own
        // sliding threshold reaches; no free gives memory back to the system
        // (a heap is never shrunk or unmapped by free, whatever its top
        // holds); the freeing thread gives it all back when it has been idle
        // a moment.
        ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
        ::mallopt(M_TRIM_THRESHOLD, INT_MAX);
        ::mallopt(M_TOP_PAD, 64 << 20);
        trimming.store(true);
        return true;
    }();
    (void)once;
}

void waitForFreesOffThread() {
    if (!closed.load()) {
        freer().wait();
    }
}

}  // namespace ft::engine
