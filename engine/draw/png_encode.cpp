// SDL_image writes through an SDL_RWops; this one appends to a string.
#include "engine/draw/png_encode.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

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

// libpng leaves its callers by longjmp, so what it writes into is plain
// memory sized before the encode starts (no allocation, no exception inside
// libpng), and its error text is kept in a fixed buffer.
struct PngOut {
    std::uint8_t* bytes = nullptr;
    std::size_t capacity = 0;
    std::size_t size = 0;
    char error[200] = {};
};

void pngError(png_structp png, png_const_charp message) {
    auto* out = static_cast<PngOut*>(png_get_error_ptr(png));
    std::strncpy(out->error, message, sizeof out->error - 1);
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

void pngWrite(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<PngOut*>(png_get_io_ptr(png));
    if (count > out->capacity - out->size) {
        png_error(png, "the picture does not fit the buffer made for it");
    }
    std::memcpy(out->bytes + out->size, data, count);
    out->size += count;
}

void pngFlush(png_structp) {}

// The encode proper; only plain data in this frame. False with the reason
// in `out.error`.
bool writeRows(png_structp png, png_infop info, PngOut& out, const std::uint8_t* topFirst,
               int width, int height, int level) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, level);
    // One filter for every row instead of trying all five on each: most of
    // the encode's time at the quick levels, for little size.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // libpng takes a non-const row but only reads it.
        png_write_row(png,
                      const_cast<png_bytep>(topFirst + static_cast<std::size_t>(y) * rowBytes));
    }
    png_write_end(png, nullptr);
    return true;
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

std::string encodePngRgba(const std::uint8_t* topFirst, int width, int height, int level) {
    if (width <= 0 || height <= 0) {
        throw std::runtime_error("a picture of " + std::to_string(width) + " x " +
                                 std::to_string(height) + " texels");
    }
    // Deflate never grows its input by more than a few bytes a block; each
    // row also carries its filter byte, and the chunks their headers.
    const std::size_t raw =
        (static_cast<std::size_t>(width) * 4 + 1) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> buffer(raw + raw / 100 + 4096);
    PngOut out;
    out.bytes = buffer.data();
    out.capacity = buffer.size();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, pngError, pngWarning);
    if (png == nullptr) {
        throw std::runtime_error("libpng could not start");
    }
    png_infop info = png_create_info_struct(png);
    const bool written = info != nullptr && writeRows(png, info, out, topFirst, width, height,
                                                      std::clamp(level, 0, 9));
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (!written) {
        throw std::runtime_error(out.error[0] != '\0' ? out.error : "libpng failed");
    }
    return std::string(reinterpret_cast<const char*>(buffer.data()), out.size);
}

}  // namespace ft::engine
