// The per-clip decoding thread.
#include "engine/media/decode_ahead.h"

#include <exception>

#include "engine/media/ffmpeg_media.h"

namespace ft::engine {

void DecodeAhead::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return wanted_ < 0; });
}

bool DecodeAhead::inHand() {
    const std::lock_guard lock(mutex_);
    return wanted_ >= 0;
}

void DecodeAhead::decode(std::int64_t index) {
    if (resting_) {
        join();  // it ends after the frame in hand; a new one takes over
    }
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return wanted_ < 0; });
        wanted_ = index;
        stopping_ = false;
    }
    if (!thread_.joinable()) {
        thread_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
}

void DecodeAhead::rest() {
    if (!thread_.joinable() || resting_) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    resting_ = true;
    changed_.notify_all();
}

void DecodeAhead::stop() {
    rest();
    join();
}

void DecodeAhead::join() {
    if (thread_.joinable()) {
        thread_.join();
    }
    resting_ = false;
}

void DecodeAhead::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || wanted_ >= 0; });
        if (wanted_ < 0) {
            return;  // stopping with nothing in hand
        }
        const std::int64_t index = wanted_;
        lock.unlock();
        try {
            frames_.frame(index);
        } catch (const std::exception&) {
            // Decoded again on the main thread, whose error is the one that counts.
        }
        lock.lock();
        wanted_ = -1;
        changed_.notify_all();
    }
}

}  // namespace ft::engine
