// FFmpeg's libraries, loaded the first time a sound or a video is read
// rather than with the program.
//
// Linked the usual way, FFmpeg's five libraries bring some 120 more shared
// libraries with them (network protocols, disc and tracker formats, image
// codecs) that the loader maps and relocates before main() runs, and that
// every later symbol lookup searches: about 27 ms of every start, before the
// window can open. Loaded here (on first use, once, from whichever thread
// gets there first) they cost that only when the first clip is read, on the
// thread that reads it, and they are kept out of the program's global
// symbol scope (RTLD_LOCAL). The sonames are the ones of the headers the
// game was built with, so a package depends on exactly those.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace ft::engine::ffmpeg {

// Every FFmpeg function the engine calls, with the library it lives in.
#define FT_FFMPEG_FUNCTIONS(X)                \
    X(avutil, av_log_set_level)               \
    X(avutil, av_strerror)                    \
    X(avutil, av_dict_get)                    \
    X(avutil, av_frame_alloc)                 \
    X(avutil, av_frame_free)                  \
    X(avutil, av_frame_unref)                 \
    X(avutil, av_frame_get_buffer)            \
    X(avutil, av_frame_get_side_data)         \
    X(avutil, av_rescale_q)                   \
    X(avutil, av_channel_layout_default)      \
    X(avutil, av_channel_layout_copy)         \
    X(avutil, av_channel_layout_uninit)       \
    X(avutil, av_get_pix_fmt_name)            \
    X(swresample, swr_alloc_set_opts2)        \
    X(swresample, swr_init)                   \
    X(swresample, swr_free)                   \
    X(swresample, swr_get_out_samples)        \
    X(swresample, swr_convert)                \
    X(swscale, sws_getCachedContext)          \
    X(swscale, sws_freeContext)               \
    X(swscale, sws_setColorspaceDetails)      \
    X(swscale, sws_getCoefficients)           \
    X(swscale, sws_scale)                     \
    X(avcodec, avcodec_find_decoder_by_name)  \
    X(avcodec, avcodec_find_decoder)          \
    X(avcodec, avcodec_get_name)              \
    X(avcodec, avcodec_alloc_context3)        \
    X(avcodec, avcodec_parameters_to_context) \
    X(avcodec, avcodec_open2)                 \
    X(avcodec, avcodec_free_context)          \
    X(avcodec, avcodec_receive_frame)         \
    X(avcodec, avcodec_send_packet)           \
    X(avcodec, avcodec_flush_buffers)         \
    X(avcodec, av_packet_alloc)               \
    X(avcodec, av_packet_free)                \
    X(avcodec, av_packet_unref)               \
    X(avformat, avformat_open_input)          \
    X(avformat, avformat_find_stream_info)    \
    X(avformat, av_find_best_stream)          \
    X(avformat, avformat_close_input)         \
    X(avformat, av_read_frame)                \
    X(avformat, av_seek_frame)                \
    X(avformat, avio_feof)                    \
    X(avformat, av_guess_frame_rate)

// The loaded functions, each with its own declared type.
struct Library {
#define FT_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
    FT_FFMPEG_FUNCTIONS(FT_FFMPEG_POINTER)
#undef FT_FFMPEG_POINTER
};

// The library, loaded on the first call (safe from any thread). Throws
// AssetError, on this call and every later one, when it cannot be loaded:
// the sound or video being read fails as an unreadable file would.
const Library& lib();

}  // namespace ft::engine::ffmpeg
