// Video clips: probed when loaded, their frames decoded when first asked for.
//
// While a frame is shown the next one is decoded on a worker thread, so the
// main thread finds it ready. The worker only ever decodes the frame after
// the one last asked for, through the same decoder, and the main thread
// waits for it before using the decoder again: every frame comes out exactly
// as it would without the worker, headless runs stay frame for frame the
// same, and a failure is met (and reported) by the main thread's own call.
#include <algorithm>
#include <exception>
#include <future>
#include <stdexcept>

#include "engine/media/ffmpeg_media.h"
#include "platform/video.h"

namespace ft {

struct VideoClip::Decoder {
    Decoder(std::filesystem::path file, engine::ffmpeg::VideoInfo probed)
        : info(probed), frames(std::move(file), probed) {}
    ~Decoder() { waitForAhead(); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    void waitForAhead() {
        if (ahead.valid()) {
            try {
                ahead.get();
            } catch (const std::exception&) {
                // Decoded again on the main thread, whose error is the one that counts.
            }
        }
    }

    engine::ffmpeg::VideoInfo info;
    engine::ffmpeg::VideoDecoder frames;
    std::vector<std::uint8_t> shown;  // the texels frame() returned last
    std::int64_t shownIndex = -1;
    std::future<void> ahead;  // the worker decoding the frame after `shownIndex`
};

VideoClip::VideoClip() = default;
VideoClip::~VideoClip() = default;

std::unique_ptr<VideoClip> VideoClip::loadFile(const std::filesystem::path& file) {
    auto clip = std::make_unique<VideoClip>();
    clip->decoder_ = std::make_unique<Decoder>(file, engine::ffmpeg::probeVideo(file));
    return clip;
}

// The frames decide the length: the last one is shown for a whole frame
// time, and playback ends when it is over.
double VideoClip::length() const {
    return decoder_ ? static_cast<double>(decoder_->info.frameCount) / decoder_->info.frameRate
                    : 0.0;
}

double VideoClip::frameRate() const {
    return decoder_ ? decoder_->info.frameRate : 0.0;
}
std::int64_t VideoClip::frameCount() const {
    return decoder_ ? decoder_->info.frameCount : 0;
}
int VideoClip::width() const {
    return decoder_ ? decoder_->info.width : 0;
}
int VideoClip::height() const {
    return decoder_ ? decoder_->info.height : 0;
}

const std::vector<std::uint8_t>& VideoClip::frame(std::int64_t index) {
    if (!decoder_) {
        throw std::logic_error(describe() + " was not read from a file and has no frames");
    }
    Decoder& d = *decoder_;
    index = std::clamp<std::int64_t>(index, 0, std::max<std::int64_t>(d.info.frameCount - 1, 0));
    if (index == d.shownIndex) {
        return d.shown;
    }
    d.waitForAhead();
    d.shownIndex = -1;
    d.frames.frame(index);  // at once when the worker decoded it
    d.frames.swapPixels(d.shown);
    d.shownIndex = index;
    if (index + 1 < d.info.frameCount) {
        d.ahead = std::async(std::launch::async,
                             [&frames = d.frames, next = index + 1] { frames.frame(next); });
    }
    return d.shown;
}

}  // namespace ft
