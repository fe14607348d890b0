// Video clips: probed when loaded, their frames decoded when first asked for.
#include <stdexcept>

#include "engine/ffmpeg_media.h"
#include "platform/video.h"

namespace ft {

struct VideoClip::Decoder {
    Decoder(std::filesystem::path file, engine::ffmpeg::VideoInfo probed)
        : info(probed), frames(std::move(file), probed) {}
    engine::ffmpeg::VideoInfo info;
    engine::ffmpeg::VideoDecoder frames;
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
    return decoder_->frames.frame(index);
}

}  // namespace ft
