// The per-clip decoding thread.
#include "engine/media/decode_ahead.h"

#include <exception>

#include "engine/media/ffmpeg_media.h"

namespace ft::engine {

void DecodeAhead::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return wanted_ < 0; });
}

void DecodeAhead::decode(std::int64_t index) {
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

void DecodeAhead::stop() {
    if (!thread_.joinable()) {
        return;
    }
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return wanted_ < 0; });
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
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
