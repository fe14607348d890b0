// The thread that decodes a video clip's next frame while the current one is
// shown. One thread per clip, started with the clip's first frame and kept
// for the clip's playback; it stops (and is joined) once the clip's last
// frame has been asked for, and when the clip goes.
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
    bool running() const { return thread_.joinable(); }

private:
    void run();

    ffmpeg::VideoDecoder& frames_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t wanted_ = -1;  // the frame to decode; -1 when none is in hand
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace ft::engine
