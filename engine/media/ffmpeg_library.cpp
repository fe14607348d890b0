// Loading FFmpeg's libraries on first use (see ffmpeg_library.h).
#include "engine/media/ffmpeg_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "platform/asset.h"

namespace ft::engine::ffmpeg {
namespace {

// The sonames of the headers the game was built with, each library after
// the ones it needs.
struct Sonames {
    const char* avutil = "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
    const char* swresample = "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR);
    const char* swscale = "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR);
    const char* avcodec = "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
    const char* avformat = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
};

struct Handles {
    void* avutil = nullptr;
    void* swresample = nullptr;
    void* swscale = nullptr;
    void* avcodec = nullptr;
    void* avformat = nullptr;
};

// Fills `library`; the reason when something is missing, else empty. The
// libraries stay loaded for the rest of the process.
std::string load(Library& library) {
    const Sonames names;
    Handles handles;
    for (auto [handle, name] : {std::pair{&handles.avutil, names.avutil},
                                {&handles.swresample, names.swresample},
                                {&handles.swscale, names.swscale},
                                {&handles.avcodec, names.avcodec},
                                {&handles.avformat, names.avformat}}) {
        *handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (*handle == nullptr) {
            const char* why = dlerror();
            return std::string("FFmpeg cannot be loaded: ") + (why ? why : name);
        }
    }
#define FT_FFMPEG_RESOLVE(lib, name)                                                    \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handles.lib, #name)); \
    if (library.name == nullptr) {                                                      \
        return std::string("FFmpeg cannot be loaded: ") + names.lib + " lacks " #name;  \
    }
    FT_FFMPEG_FUNCTIONS(FT_FFMPEG_RESOLVE)
#undef FT_FFMPEG_RESOLVE
    return {};
}

}  // namespace

const Library& lib() {
    static Library library;
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [] { failure = load(library); });
    if (!failure.empty()) {
        throw AssetError(failure);
    }
    return library;
}

}  // namespace ft::engine::ffmpeg
