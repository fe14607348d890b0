// Video clips: probed when loaded, their frames decoded when first asked for.
//
// While a frame is shown the next one is decoded on the clip's own thread
// (engine/media/decode_ahead.h), so the main thread finds it ready. The
// thread only ever decodes the frame after the one last asked for, through
// the same decoder, and the main thread waits for it before using the
// decoder again: every frame comes out exactly as it would without the
// thread, headless runs stay frame for frame the same, and a failure is met
// (and reported) by the main thread's own call.
//
// A clip that nothing plays on from where it stands (never shown, or shown
// to its last frame) can also have its first frame decoded on that thread
// ahead of a start (prepareFirstFrame), from whichever thread builds a scene
// that will show it; the decoder is then taken in turns under the clip's own
// lock.
#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <string>

#include "engine/core/freed_off_thread.h"
#include "engine/media/decode_ahead.h"
#include "engine/media/ffmpeg_media.h"
#include "platform/texture.h"
#include "platform/video.h"

namespace ft {
namespace {

// A frame copied into a texture of its size, whose CPU copy shares it: a
// video's frames are only drawn.
void copyInto(Texture& texture, const std::vector<std::uint8_t>& texels) {
    texture.setDrawnBytes(texels);
}

}  // namespace

struct VideoClip::Decoder {
    Decoder(std::filesystem::path file, engine::ffmpeg::VideoInfo probed)
        : info(probed), frames(std::move(file), probed) {}
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    engine::ffmpeg::VideoInfo info;
    // Held by every use of the decoder and of `ahead` below: the main
    // thread's frames, and a scene build's prepareFirstFrame().
    std::mutex use;
    engine::ffmpeg::VideoDecoder frames;
    std::vector<std::uint8_t> shown;  // the texels frame() returned last
    std::int64_t shownIndex = -1;
    // Playback stopped since the last frame asked for: the next start is
    // at frame 0, wherever the clip stands.
    bool stopped = false;
    // Decodes the frame after `shownIndex`; declared last, so it stops
    // before the decoder it uses goes.
    engine::DecodeAhead ahead{frames};
};

VideoClip::VideoClip() = default;

// The decoder of a clip of big frames holds several of them, the codec's
// own pictures and a thread to join: destroyed here, it costs the frame that
// lets the clip go a few milliseconds (a loading screen's hand-over), so it
// goes on the freeing thread, which it shares nothing with.
VideoClip::~VideoClip() {
    if (decoder_ && static_cast<std::size_t>(decoder_->info.width) *
                            static_cast<std::size_t>(decoder_->info.height) * 4 >=
                        engine::kFreedOffThreadBytes) {
        engine::destroyOffThread(decoder_);
    }
}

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
    const std::lock_guard lock(decoder_->use);
    return shown(*decoder_, index, nullptr);
}

void VideoClip::frameInto(std::int64_t index, Texture& texture) {
    if (!decoder_) {
        throw std::logic_error(describe() + " was not read from a file and has no frames");
    }
    if (texture.width() != width() || texture.height() != height()) {
        throw std::invalid_argument(describe() + " is " + std::to_string(width()) + "x" +
                                    std::to_string(height()) + ", the texture " +
                                    std::to_string(texture.width()) + "x" +
                                    std::to_string(texture.height()));
    }
    const std::lock_guard lock(decoder_->use);
    shown(*decoder_, index, &texture);
}

std::unique_ptr<Texture> VideoClip::frameTexture(std::int64_t index) {
    if (!decoder_) {
        throw std::logic_error(describe() + " was not read from a file and has no frames");
    }
    std::vector<std::uint8_t> bytes;
    const std::lock_guard lock(decoder_->use);
    shown(*decoder_, index, nullptr, &bytes);
    return std::make_unique<Texture>(width(), height(), std::move(bytes));
}

// Frame `index` into `d.shown` (and `into`, or `taken`, when given), the
// next one handed to the thread. The caller holds `d.use`.
const std::vector<std::uint8_t>& VideoClip::shown(Decoder& d, std::int64_t index, Texture* into,
                                                  std::vector<std::uint8_t>* taken) {
    index = std::clamp<std::int64_t>(index, 0, std::max<std::int64_t>(d.info.frameCount - 1, 0));
    d.stopped = false;
    if (index == d.shownIndex) {
        if (into) {
            copyInto(*into, d.shown);
        }
        if (taken) {
            *taken = d.shown;
        }
        return d.shown;
    }
    d.ahead.wait();
    if (into || taken) {
        d.frames.keepSpares();  // the thread has no frame in hand
    }
    d.shownIndex = -1;
    d.frames.frame(index);  // at once when the thread decoded it
    if (into || taken) {
        // The spare is the decoder's again before the thread is given the
        // next frame to write into it (a spare taken whole is made again
        // there, on the thread).
        if (auto* spare = d.frames.spareOf(index)) {
            if (into) {
                into->exchangeDrawnBytes(*spare);
            } else {
                taken->swap(*spare);
            }
            d.frames.sparesTaken();
        } else if (into) {
            copyInto(*into, d.frames.frame(index));
        } else {
            *taken = d.frames.frame(index);
        }
    }
    d.frames.swapPixels(d.shown);
    d.shownIndex = index;
    if (index + 1 < d.info.frameCount) {
        d.ahead.decode(index + 1);
    } else {
        d.ahead.stop();  // the clip has ended; a replay starts the thread again
    }
    return d.shown;
}

void VideoClip::stopDecodingAhead(bool stopped) {
    if (decoder_) {
        const std::lock_guard lock(decoder_->use);
        decoder_->ahead.rest();
        decoder_->stopped = stopped;
    }
}

void VideoClip::waitForFrameInHand() {
    if (decoder_) {
        // Not under the clip's lock: a player on the main thread may show a
        // frame meanwhile, and must not wait for this thread.
        decoder_->ahead.wait();
    }
}

void VideoClip::finish() {
    if (firstFrameLeft_.exchange(false)) {
        prepareFirstFrame();
        waitForFrameInHand();
    }
}

bool VideoClip::frameInHand() {
    return decoder_ && decoder_->ahead.inHand();
}

void VideoClip::prepareFirstFrame() {
    if (!decoder_) {
        return;
    }
    Decoder& d = *decoder_;
    const std::lock_guard lock(d.use);
    const std::int64_t last = d.info.frameCount - 1;
    // Only a clip that is not being played on: a paused one resumes where
    // it stopped, and must not find its decoder sent back to the start.
    const bool idle = d.stopped || d.shownIndex < 0 || d.shownIndex == last;
    // The thread first: with no frame in hand it leaves the decoder alone.
    if (!idle || d.ahead.running() || d.ahead.inHand() || d.shownIndex == 0 ||
        d.frames.current() == 0) {
        return;
    }
    // Only players ask for a first frame ahead: it goes into a texture.
    d.frames.keepSpares();
    d.ahead.decode(0);
    d.ahead.rest();  // the thread ends once frame 0 is done
}

}  // namespace ft
