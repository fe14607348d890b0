// The thread that decodes a video clip's next frame while the current one is
// shown. One thread per clip, started with the clip's first frame and kept
// while the clip plays; it ends once the clip's last frame has been asked
// for, when playback stops or pauses before the end (rest()), and when the
// clip goes.
//
// The thread and the main thread take turns on the clip's one decoder: the
// main thread waits for the frame ahead to be done before it uses the decoder
// itself, so every frame comes out exactly as it would without the thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace ft::engine::ffmpeg {
class VideoDecoder;
}

namespace ft::engine {

class DecodeAhead {
public:
    explicit DecodeAhead(ffmpeg::VideoDecoder& frames) : frames_(frames) {}
    ~DecodeAhead() { stop(); }
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Waits until the thread has no frame in hand: the decoder is the
    // caller's until the next decode().
    void wait();
    // Has frame `index` decoded on the thread (started if it is not running).
    void decode(std::int64_t index);
    // Waits for the frame in hand, then stops the thread and joins it.
    void stop();
    // Asks the thread to end after the frame in hand, without waiting for
    // it: playback stopped, and the frame that ends it should not wait for a
    // decode nobody will show. The thread is joined by the next decode() or
    // stop(), or when the clip goes.
    void rest();
    // Whether the thread runs and has not been asked to end.
    bool running() const { return thread_.joinable() && !resting_; }
    // Whether the thread has a frame in hand (it may be asked to end).
    bool inHand();

private:
    void run();
    void join();

    ffmpeg::VideoDecoder& frames_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t wanted_ = -1;  // the frame to decode; -1 when none is in hand
    bool stopping_ = false;     // the thread ends once it has no frame in hand
    bool resting_ = false;      // main thread only: rest() asked it to end, not yet joined
    std::thread thread_;
};

}  // namespace ft::engine
