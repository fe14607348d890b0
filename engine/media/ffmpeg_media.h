// FFmpeg behind small owning wrappers: reading a sound file whole, probing a
// video file, and decoding video frames on demand.
//
// Nothing here touches the engine: a VideoDecoder owns all of its FFmpeg
// state and can be handed to a worker thread as it is (one thread at a time).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/ffmpeg_library.h"

namespace ft::engine::ffmpeg {

struct FormatCloser {
    void operator()(AVFormatContext* f) const { lib().avformat_close_input(&f); }
};
struct CodecFreer {
    void operator()(AVCodecContext* c) const { lib().avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { lib().av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { lib().av_packet_free(&p); }
};
struct ResamplerFreer {
    void operator()(SwrContext* s) const { lib().swr_free(&s); }
};
struct ScalerFreer {
    void operator()(SwsContext* s) const { lib().sws_freeContext(s); }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerFreer>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFreer>;

// FFmpeg's words for an error code.
std::string errorText(int code);

// One stream of an opened file with its decoder, read frame by frame.
// Every failure throws AssetError naming the file.
class StreamReader {
public:
    // `codecFlags2` goes to the decoder (AV_CODEC_FLAG2_...).
    StreamReader(const std::filesystem::path& file, AVMediaType type, int codecFlags2 = 0);

    AVFormatContext& format() { return *format_; }
    AVStream& stream() { return *format_->streams[index_]; }
    AVCodecContext& codec() { return *codec_; }

    // The next decoded frame of the stream into `frame`; false once the
    // stream is over (and on every call after).
    bool next(AVFrame& frame);
    // Back to the first frame: a seek to the start, or a fresh open when the
    // file cannot seek.
    void rewind();

private:
    void open();
    // Throws AssetError naming the file; `code` is FFmpeg's error, 0 for none.
    [[noreturn]] void fail(const std::string& what, int code) const;

    std::filesystem::path file_;
    AVMediaType type_;
    int codecFlags2_;
    FormatPtr format_;
    CodecPtr codec_;
    PacketPtr packet_;
    int index_ = -1;
    bool draining_ = false;
    bool finished_ = false;
};

// A whole sound file as interleaved signed 16-bit samples at its own rate
// and channel count.
struct DecodedSound {
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
};
DecodedSound decodeSound(const std::filesystem::path& file);

struct VideoInfo {
    double frameRate = 0.0;
    std::int64_t frameCount = 0;
    int width = 0;
    int height = 0;
    // What the file says; playback uses frameCount / frameRate.
    double containerSeconds = 0.0;
};
// Opens the file, checks that its video stream can be decoded, counts its
// frames and closes it again. Throws AssetError when it is no usable video.
VideoInfo probeVideo(const std::filesystem::path& file);

// Frames of one video, decoded in order and converted to RGBA8 with row 0 at
// the bottom. Asking for the frame shown last costs nothing, a later one
// decodes forward to it, an earlier one starts again from the beginning.
class VideoDecoder {
public:
    VideoDecoder(std::filesystem::path file, VideoInfo info);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    const VideoInfo& info() const { return info_; }
    // Texels of frame `index` (0 .. frameCount - 1; a file that ends early
    // gives its last frame). Valid until the next call. Throws AssetError
    // when the file cannot be read or decoded; the next call starts afresh.
    const std::vector<std::uint8_t>& frame(std::int64_t index);
    // The index of the frame frame() returned last, or -1.
    std::int64_t current() const { return current_; }
    // Hands the texels of the last frame over by swapping buffers (so the
    // next frame reuses `other`'s memory); current() is -1 afterwards.
    void swapPixels(std::vector<std::uint8_t>& other) {
        pixels_.swap(other);
        current_ = -1;
    }
    // From now on every frame is also written into a spare buffer, in the
    // same pass as the main one, so that a texture can take the frame by
    // swapping buffers instead of copying it.
    void keepSpares() { keepSpares_ = true; }
    // The spare, when it holds frame `index`, or nullptr. Whoever takes it
    // swaps a buffer of the same size in and calls sparesTaken().
    std::vector<std::uint8_t>* spareOf(std::int64_t index) {
        return index >= 0 && index == sparesIndex_ ? &spare_ : nullptr;
    }
    void sparesTaken() { sparesIndex_ = -1; }

private:
    void convert(const AVFrame& decoded);

    std::filesystem::path file_;
    VideoInfo info_;
    std::unique_ptr<StreamReader> reader_;
    FramePtr latest_;    // the newest decoded frame
    FramePtr incoming_;  // receives the next one
    FramePtr rgba_;      // scaler output, aligned for FFmpeg
    ScalerPtr scaler_;
    std::vector<std::uint8_t> pixels_;
    bool keepSpares_ = false;
    std::vector<std::uint8_t> spare_;
    std::int64_t sparesIndex_ = -1;  // the frame in `spare_`, -1 when none
    std::int64_t latestIndex_ = -1;  // index of `latest_`, -1 when none
    std::int64_t current_ = -1;      // index held in `pixels_`
};

}  // namespace ft::engine::ffmpeg
