// SDL_image writes through an SDL_RWops; this one appends to a string.
#include "engine/draw/png_encode.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace ft::engine {
namespace {

// Encodes a surface as PNG into a growing string. encodePng keeps a Sink on its stack and gives
// SDL_image a stream whose callbacks reach it through data1, so the Sink must outlive the stream.
// Seeks and writes share one position, and the bytes are moved out once the save succeeds.
struct Sink {
    std::string bytes;
    std::size_t at = 0;
};

Sink& sinkOf(SDL_RWops* rw) {
    return *static_cast<Sink*>(rw->hidden.unknown.data1);
}

Sint64 sinkSize(SDL_RWops* rw) {
    return static_cast<Sint64>(sinkOf(rw).bytes.size());
}

Sint64 sinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    Sink& sink = sinkOf(rw);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) {
        base = static_cast<Sint64>(sink.at);
    } else if (whence == RW_SEEK_END) {
        base = static_cast<Sint64>(sink.bytes.size());
    }
    const Sint64 to = base + offset;
    // SDL_SetError returns -1 and the position stays as it was; a target past the end is accepted.
    if (to < 0) {
        return SDL_SetError("seek before the start of the picture");
    }
    sink.at = static_cast<std::size_t>(to);
    return to;
}

size_t sinkRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

size_t sinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    Sink& sink = sinkOf(rw);
    const std::size_t n = size * count;
    // Grows only when needed, so writing after a seek back overwrites: 10 bytes, at 4, n 8 gives
    // 12 bytes with 4 to 11 written. A gap past the old end is filled with zeros.
    if (sink.bytes.size() < sink.at + n) {
        sink.bytes.resize(sink.at + n);
    }
    std::copy_n(static_cast<const char*>(data), n,
                sink.bytes.begin() + static_cast<std::ptrdiff_t>(sink.at));
    sink.at += n;
    return count;
}

int sinkClose(SDL_RWops* rw) {
    // Frees the stream alone; encodePng still needs the Sink's bytes.
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

std::string encodePng(SDL_Surface* surface) {
    Sink sink;
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == nullptr) {
        throw std::runtime_error(std::string("out of memory: ") + SDL_GetError());
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = sinkSize;
    rw->seek = sinkSeek;
    rw->read = sinkRead;
    rw->write = sinkWrite;
    rw->close = sinkClose;
    rw->hidden.unknown.data1 = &sink;
    // SDL_image closes the stream itself (the last argument).
    if (IMG_SavePNG_RW(surface, rw, 1) != 0) {
        throw std::runtime_error(IMG_GetError());
    }
    return std::move(sink.bytes);
}

}  // namespace ft::engine
