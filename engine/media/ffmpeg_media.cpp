// Reading sound and video files with FFmpeg.
#include "engine/media/ffmpeg_media.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#include "platform/asset.h"

namespace ft::engine::ffmpeg {
namespace {

namespace fs = std::filesystem;

// Refused rather than allocated: about 40 minutes of 48 kHz stereo.
constexpr std::int64_t kMaxSoundSamples = std::int64_t{1} << 28;
// The largest texture the engine makes.
constexpr int kMaxVideoSide = 16384;
constexpr int kMaxChannels = 16;

// Our own errors name the file and FFmpeg's reason; its console chatter
// about the same failures would only repeat them.
void quietLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { lib().av_log_set_level(AV_LOG_FATAL); });
}

std::string describeFile(const fs::path& file) {
    return file.string();
}

// Transparent VP8 and VP9 keep their alpha only through the libvpx decoders.
const AVCodec* decoderFor(const AVStream& stream) {
    const AVCodecID id = stream.codecpar->codec_id;
    const AVDictionaryEntry* alpha = lib().av_dict_get(stream.metadata, "alpha_mode", nullptr, 0);
    if (alpha && std::strcmp(alpha->value, "1") == 0) {
        const char* name = id == AV_CODEC_ID_VP8   ? "libvpx"
                           : id == AV_CODEC_ID_VP9 ? "libvpx-vp9"
                                                   : nullptr;
        if (name) {
            if (const AVCodec* c = lib().avcodec_find_decoder_by_name(name)) {
                return c;
            }
        }
    }
    return lib().avcodec_find_decoder(id);
}

const char* mediaWord(AVMediaType type) {
    return type == AVMEDIA_TYPE_AUDIO ? "sound" : type == AVMEDIA_TYPE_VIDEO ? "video" : "media";
}

}  // namespace

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (lib().av_strerror(code, text, sizeof text) < 0) {
        return "error " + std::to_string(code);
    }
    return text;
}

// ---------------------------------------------------------------- StreamReader

StreamReader::StreamReader(const fs::path& file, AVMediaType type, int codecFlags2)
    : file_(file), type_(type), codecFlags2_(codecFlags2) {
    try {
        quietLibraryLog();
    } catch (const AssetError& e) {
        fail(e.what(), 0);  // no FFmpeg: said with the file's name
    }
    open();
}

void StreamReader::fail(const std::string& what, int code) const {
    std::string text = std::string(mediaWord(type_)) + " " + describeFile(file_) + ": " + what;
    if (code < 0) {
        text += " (" + errorText(code) + ")";
    }
    throw AssetError(text);
}

void StreamReader::open() {
    codec_.reset();
    format_.reset();
    packet_.reset();
    draining_ = false;
    finished_ = false;

    AVFormatContext* raw = nullptr;
    int r = lib().avformat_open_input(&raw, file_.string().c_str(), nullptr, nullptr);
    if (r < 0) {
        fail("cannot be opened", r);  // avformat_open_input freed `raw` itself
    }
    format_.reset(raw);
    r = lib().avformat_find_stream_info(format_.get(), nullptr);
    if (r < 0) {
        fail("its streams cannot be read", r);
    }
    r = lib().av_find_best_stream(format_.get(), type_, -1, -1, nullptr, 0);
    if (r < 0) {
        fail(std::string("has no ") + mediaWord(type_) + " stream", 0);
    }
    index_ = r;
    AVStream& s = stream();
    // Every other stream is skipped while demuxing.
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        if (static_cast<int>(i) != index_) {
            format_->streams[i]->discard = AVDISCARD_ALL;
        }
    }
    const AVCodec* decoder = decoderFor(s);
    if (!decoder) {
        fail(std::string("no decoder for ") + lib().avcodec_get_name(s.codecpar->codec_id), 0);
    }
    codec_.reset(lib().avcodec_alloc_context3(decoder));
    if (!codec_) {
        fail("out of memory for its decoder", AVERROR(ENOMEM));
    }
    r = lib().avcodec_parameters_to_context(codec_.get(), s.codecpar);
    if (r < 0) {
        fail("decoder settings refused", r);
    }
    // One thread: decoding is on demand and must not lag behind by frames.
    codec_->thread_count = 1;
    codec_->pkt_timebase = s.time_base;
    codec_->flags2 |= codecFlags2_;
    r = lib().avcodec_open2(codec_.get(), decoder, nullptr);
    if (r < 0) {
        fail(std::string("cannot decode ") + decoder->name, r);
    }
    packet_.reset(lib().av_packet_alloc());
    if (!packet_) {
        fail("out of memory for a packet", AVERROR(ENOMEM));
    }
}

bool StreamReader::next(AVFrame& frame) {
    if (finished_) {
        return false;
    }
    for (;;) {
        int r = lib().avcodec_receive_frame(codec_.get(), &frame);
        if (r == 0) {
            return true;
        }
        if (r == AVERROR_EOF) {
            finished_ = true;
            return false;
        }
        if (r != AVERROR(EAGAIN)) {
            fail("cannot be decoded", r);
        }
        if (draining_) {
            // The decoder wants input after it was told the stream ended.
            finished_ = true;
            return false;
        }
        r = lib().av_read_frame(format_.get(), packet_.get());
        if (r == AVERROR_EOF || (r < 0 && lib().avio_feof(format_->pb))) {
            draining_ = true;
            r = lib().avcodec_send_packet(codec_.get(), nullptr);
            if (r < 0 && r != AVERROR_EOF) {
                fail("cannot be decoded to its end", r);
            }
            continue;
        }
        if (r < 0) {
            fail("cannot be read", r);
        }
        if (packet_->stream_index != index_) {
            lib().av_packet_unref(packet_.get());
            continue;
        }
        r = lib().avcodec_send_packet(codec_.get(), packet_.get());
        lib().av_packet_unref(packet_.get());
        if (r < 0) {
            fail("has data that cannot be decoded", r);
        }
    }
}

void StreamReader::rewind() {
    const AVStream& s = stream();
    const std::int64_t start = s.start_time == AV_NOPTS_VALUE ? 0 : s.start_time;
    if (lib().av_seek_frame(format_.get(), index_, start, AVSEEK_FLAG_BACKWARD) < 0) {
        open();
        return;
    }
    lib().avcodec_flush_buffers(codec_.get());
    draining_ = false;
    finished_ = false;
}

// ---------------------------------------------------------------- Sound

namespace {

// How many sample frames the file says the stream holds, when it says so
// exactly (a WAV's data size, an Ogg stream's last granule position); -1
// when it does not know or only guesses from the bit rate.
std::int64_t statedFrames(AVFormatContext& format, const AVStream& stream, int sampleRate) {
    if (stream.duration == AV_NOPTS_VALUE || stream.duration <= 0 ||
        format.duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) {
        return -1;
    }
    return lib().av_rescale_q(stream.duration, stream.time_base, AVRational{1, sampleRate});
}

}  // namespace

DecodedSound decodeSound(const fs::path& file) {
    // The decoder leaves the trimming of priming and padding samples to us:
    // FFmpeg's own end trimming of Ogg Vorbis counts the first packet, which
    // yields no sound, and so cuts the last 128 or so samples off.
    StreamReader reader(file, AVMEDIA_TYPE_AUDIO, AV_CODEC_FLAG2_SKIP_MANUAL);
    AVCodecContext& codec = reader.codec();
    const std::string name = "sound " + describeFile(file) + ": ";

    DecodedSound sound;
    sound.sampleRate = codec.sample_rate;
    sound.channels = codec.ch_layout.nb_channels;
    if (sound.sampleRate <= 0 || sound.sampleRate > 768000) {
        throw AssetError(name + "sample rate " + std::to_string(sound.sampleRate) +
                         " is not usable");
    }
    if (sound.channels <= 0 || sound.channels > kMaxChannels) {
        throw AssetError(name + std::to_string(sound.channels) + " channels are not usable (1.." +
                         std::to_string(kMaxChannels) + ")");
    }
    const std::int64_t stated = statedFrames(reader.format(), reader.stream(), sound.sampleRate);
    const auto channels = static_cast<std::size_t>(sound.channels);

    // Files that name no channel positions (many WAVs) get the usual ones
    // for their count; the samples are only reordered if the layouts differ.
    AVChannelLayout layout{};
    if (codec.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        lib().av_channel_layout_default(&layout, sound.channels);
    } else if (lib().av_channel_layout_copy(&layout, &codec.ch_layout) < 0) {
        throw AssetError(name + "its channel layout cannot be read");
    }
    struct LayoutGuard {
        AVChannelLayout* l;
        ~LayoutGuard() { lib().av_channel_layout_uninit(l); }
    } guard{&layout};

    FramePtr frame(lib().av_frame_alloc());
    if (!frame) {
        throw AssetError(name + "out of memory");
    }
    ResamplerPtr resampler;
    int inFormat = -1;

    // Converts `inCount` frames and appends them; the converter keeps the
    // rate, so what comes out matches what went in, frame for frame.
    auto append = [&](const std::uint8_t** in, int inCount) -> std::size_t {
        const int room = lib().swr_get_out_samples(resampler.get(), inCount);
        if (room < 0) {
            throw AssetError(name + "cannot be converted (" + errorText(room) + ")");
        }
        if (room == 0) {
            return 0;
        }
        const std::size_t used = sound.samples.size();
        const std::size_t wanted = static_cast<std::size_t>(room) * channels;
        if (static_cast<std::int64_t>(used + wanted) > kMaxSoundSamples) {
            throw AssetError(name + "is too long to keep in memory");
        }
        sound.samples.resize(used + wanted);
        auto* out = reinterpret_cast<std::uint8_t*>(sound.samples.data() + used);
        const int made = lib().swr_convert(resampler.get(), &out, room, in, inCount);
        if (made < 0) {
            throw AssetError(name + "cannot be converted (" + errorText(made) + ")");
        }
        sound.samples.resize(used + static_cast<std::size_t>(made) * channels);
        return static_cast<std::size_t>(made);
    };

    while (reader.next(*frame)) {
        if (frame->nb_samples <= 0) {
            lib().av_frame_unref(frame.get());
            continue;
        }
        if (frame->sample_rate != sound.sampleRate ||
            frame->ch_layout.nb_channels != sound.channels ||
            (inFormat >= 0 && frame->format != inFormat)) {
            throw AssetError(name + "changes its sample rate, channels or format partway");
        }
        if (!resampler) {
            inFormat = frame->format;
            SwrContext* raw = nullptr;
            int r = lib().swr_alloc_set_opts2(&raw, &layout, AV_SAMPLE_FMT_S16, sound.sampleRate,
                                              &layout, static_cast<AVSampleFormat>(inFormat),
                                              sound.sampleRate, 0, nullptr);
            resampler.reset(raw);
            if (r < 0 || (r = lib().swr_init(resampler.get())) < 0) {
                throw AssetError(name + "cannot be converted to 16-bit samples (" + errorText(r) +
                                 ")");
            }
        }
        // Priming samples at the start (skip) and padding at the end (discard).
        std::size_t skip = 0;
        std::size_t discard = 0;
        if (const AVFrameSideData* side =
                lib().av_frame_get_side_data(frame.get(), AV_FRAME_DATA_SKIP_SAMPLES);
            side && side->size >= 8) {
            skip = AV_RL32(side->data);
            discard = AV_RL32(side->data + 4);
        }
        const std::size_t before = sound.samples.size();
        const std::size_t made =
            append(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
        lib().av_frame_unref(frame.get());
        // A stated length decides the end below; the padding mark only
        // matters without one.
        if (stated >= 0) {
            discard = 0;
        }
        const std::size_t keep = made > skip + discard ? made - skip - discard : 0;
        auto first = sound.samples.begin() + static_cast<std::ptrdiff_t>(before);
        std::copy(first + static_cast<std::ptrdiff_t>(std::min(skip, made) * channels),
                  first + static_cast<std::ptrdiff_t>((std::min(skip, made) + keep) * channels),
                  first);
        sound.samples.resize(before + keep * channels);
    }
    if (resampler) {
        append(nullptr, 0);  // whatever the converter still holds
    }
    if (stated >= 0 && static_cast<std::int64_t>(sound.samples.size() / channels) > stated) {
        sound.samples.resize(static_cast<std::size_t>(stated) * channels);
    }
    return sound;
}

// ---------------------------------------------------------------- Video

VideoInfo probeVideo(const fs::path& file) {
    StreamReader reader(file, AVMEDIA_TYPE_VIDEO);
    const std::string name = "video " + describeFile(file) + ": ";
    AVStream& stream = reader.stream();

    VideoInfo info;
    info.width = stream.codecpar->width;
    info.height = stream.codecpar->height;
    if (info.width <= 0 || info.height <= 0 || info.width > kMaxVideoSide ||
        info.height > kMaxVideoSide) {
        throw AssetError(name + "picture size " + std::to_string(info.width) + "x" +
                         std::to_string(info.height) + " is not usable");
    }
    const AVRational rate = lib().av_guess_frame_rate(&reader.format(), &stream, nullptr);
    if (rate.num <= 0 || rate.den <= 0) {
        throw AssetError(name + "has no frame rate");
    }
    info.frameRate = av_q2d(rate);
    if (!std::isfinite(info.frameRate) || info.frameRate <= 0.0 || info.frameRate > 1000.0) {
        throw AssetError(name + "frame rate " + std::to_string(info.frameRate) + " is not usable");
    }
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0) {
        info.containerSeconds = static_cast<double>(stream.duration) * av_q2d(stream.time_base);
    } else if (reader.format().duration != AV_NOPTS_VALUE && reader.format().duration > 0) {
        info.containerSeconds =
            static_cast<double>(reader.format().duration) / static_cast<double>(AV_TIME_BASE);
    }

    // Containers such as WebM do not store a frame count: count the packets.
    info.frameCount = stream.nb_frames;
    if (info.frameCount <= 0) {
        PacketPtr packet(lib().av_packet_alloc());
        if (!packet) {
            throw AssetError(name + "out of memory");
        }
        info.frameCount = 0;
        for (;;) {
            const int r = lib().av_read_frame(&reader.format(), packet.get());
            if (r < 0) {
                if (r != AVERROR_EOF && !lib().avio_feof(reader.format().pb)) {
                    throw AssetError(name + "cannot be read (" + errorText(r) + ")");
                }
                break;
            }
            if (packet->stream_index == stream.index) {
                ++info.frameCount;
            }
            lib().av_packet_unref(packet.get());
        }
    }
    if (info.frameCount <= 0) {
        throw AssetError(name + "has no frames");
    }
    return info;
}

VideoDecoder::VideoDecoder(fs::path file, VideoInfo info) : file_(std::move(file)), info_(info) {}

VideoDecoder::~VideoDecoder() = default;

const std::vector<std::uint8_t>& VideoDecoder::frame(std::int64_t index) {
    index = std::clamp<std::int64_t>(index, 0, std::max<std::int64_t>(info_.frameCount - 1, 0));
    if (index == current_) {
        return pixels_;
    }
    try {
        if (!reader_) {
            reader_ = std::make_unique<StreamReader>(file_, AVMEDIA_TYPE_VIDEO);
            latestIndex_ = -1;
        } else if (index < latestIndex_) {
            reader_->rewind();
            latestIndex_ = -1;
        }
        if (!latest_) {
            latest_.reset(lib().av_frame_alloc());
            incoming_.reset(lib().av_frame_alloc());
            if (!latest_ || !incoming_) {
                throw AssetError("video " + describeFile(file_) + ": out of memory");
            }
        }
        // Frames are counted as they come out: the first one after opening
        // or rewinding is frame 0.
        while (latestIndex_ < index) {
            if (!reader_->next(*incoming_)) {
                break;  // the file ends early: keep its last frame
            }
            std::swap(latest_, incoming_);
            lib().av_frame_unref(incoming_.get());
            ++latestIndex_;
        }
        if (latestIndex_ < 0) {
            throw AssetError("video " + describeFile(file_) + ": no frame could be decoded");
        }
        sparesIndex_ = -1;
        convert(*latest_);
        current_ = index;
        if (keepSpares_) {
            sparesIndex_ = index;
        }
        return pixels_;
    } catch (...) {
        // Start from scratch next time rather than from a half-read state.
        reader_.reset();
        latestIndex_ = -1;
        current_ = -1;
        sparesIndex_ = -1;
        throw;
    }
}

void VideoDecoder::convert(const AVFrame& decoded) {
    const std::string name = "video " + describeFile(file_) + ": ";
    if (decoded.width <= 0 || decoded.height <= 0) {
        throw AssetError(name + "a frame has no picture");
    }
    if (!rgba_) {
        rgba_.reset(lib().av_frame_alloc());
        if (!rgba_) {
            throw AssetError(name + "out of memory");
        }
        rgba_->format = AV_PIX_FMT_RGBA;
        rgba_->width = info_.width;
        rgba_->height = info_.height;
        const int r = lib().av_frame_get_buffer(rgba_.get(), 32);
        if (r < 0) {
            rgba_.reset();
            throw AssetError(name + "out of memory for a frame (" + errorText(r) + ")");
        }
    }
    // Every frame is scaled to the size the file announced, so the texture
    // showing it keeps one size even if the stream changes.
    scaler_.reset(lib().sws_getCachedContext(scaler_.release(), decoded.width, decoded.height,
                                             static_cast<AVPixelFormat>(decoded.format),
                                             info_.width, info_.height, AV_PIX_FMT_RGBA,
                                             SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler_) {
        const char* format = lib().av_get_pix_fmt_name(static_cast<AVPixelFormat>(decoded.format));
        throw AssetError(name + "frames in " + (format ? format : "an unknown format") +
                         " cannot be converted");
    }
    // Full-range pictures (JPEG-style) and HD colour matrices, when marked.
    const int colourSpace = decoded.colorspace == AVCOL_SPC_UNSPECIFIED
                                ? SWS_CS_DEFAULT
                                : static_cast<int>(decoded.colorspace);
    const int fullRange = decoded.color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    lib().sws_setColorspaceDetails(scaler_.get(), lib().sws_getCoefficients(colourSpace), fullRange,
                                   lib().sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16,
                                   1 << 16);
    const int rows = lib().sws_scale(scaler_.get(), decoded.data, decoded.linesize, 0,
                                     decoded.height, rgba_->data, rgba_->linesize);
    if (rows != info_.height) {
        throw AssetError(name + "a frame could not be converted");
    }
    // FFmpeg's pictures start at the top row; textures at the bottom one.
    const std::size_t rowBytes = static_cast<std::size_t>(info_.width) * 4;
    const std::size_t bytes = rowBytes * static_cast<std::size_t>(info_.height);
    pixels_.resize(bytes);
    if (keepSpares_) {
        spare_.resize(bytes);
    }
    for (int y = 0; y < info_.height; ++y) {
        const std::uint8_t* src =
            rgba_->data[0] + static_cast<std::ptrdiff_t>(info_.height - 1 - y) * rgba_->linesize[0];
        const std::size_t at = static_cast<std::size_t>(y) * rowBytes;
        std::memcpy(pixels_.data() + at, src, rowBytes);
        if (keepSpares_) {
            // The row is in cache now: the spare costs little more here,
            // on the decoding thread, and nothing on the frame that shows it.
            std::memcpy(spare_.data() + at, src, rowBytes);
        }
    }
}

}  // namespace ft::engine::ffmpeg
