// PNG pictures through libpng: the header read by hand, so a picture too
// big is refused before a byte of it is decoded, and libpng's errors and
// warnings caught rather than written to standard error.
#include "engine/draw/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "engine/core/excerpt.h"
#include "platform/asset.h"
#include "platform/log.h"

namespace ft::engine {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, IHDR length and type, width, height.
constexpr std::size_t kHeaderBytes = 8 + 8 + 8;

std::uint32_t bigEndian(std::string_view bytes, std::size_t at) {
    const auto b = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

[[noreturn]] void refuse(std::string_view name, const std::string& why) {
    throw AssetError("picture " + excerptPath(name) + " " + why);
}

// What libpng reports while one picture is decoded. Its error handler must
// not return, so it leaves through the jump buffer of the decode.
struct Messages {
    char error[200] = {};
    char warning[200] = {};
};

void onError(png_structp png, png_const_charp message) {
    auto* messages = static_cast<Messages*>(png_get_error_ptr(png));
    std::strncpy(messages->error, message, sizeof messages->error - 1);
    png_longjmp(png, 1);
}

void onWarning(png_structp png, png_const_charp message) {
    auto* messages = static_cast<Messages*>(png_get_error_ptr(png));
    if (messages->warning[0] == '\0') {
        std::strncpy(messages->warning, message, sizeof messages->warning - 1);
    }
}

struct Source {
    std::string_view bytes;
    std::size_t at = 0;
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (count > source->bytes.size() - source->at) {
        png_error(png, "the file ends early");
    }
    std::memcpy(out, source->bytes.data() + source->at, count);
    source->at += count;
}

// The decode proper. Only plain data lives in this frame, since libpng
// leaves it by longjmp: the rows go into `rgba`, already sized. Returns
// false with the reason in `messages`.
bool decodeRows(png_structp png, png_infop info, Source& source, std::uint8_t* rgba,
                PictureSize size, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_read_fn(png, &source, readBytes);
    // What libpng would let pass with a warning (pixel data that ends before
    // the last row, which it fills with zeros) is a damaged file here: a
    // header of 8192 x 4096 over a few bytes of data is no picture.
    png_set_benign_errors(png, 0);
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    // Text, profile and other ancillary chunks are bounded too.
    png_set_chunk_malloc_max(png, 8u << 20);
    png_read_info(png, info);
    if (png_get_image_width(png, info) != static_cast<png_uint_32>(size.width) ||
        png_get_image_height(png, info) != static_cast<png_uint_32>(size.height)) {
        png_error(png, "header read twice gave two sizes");
    }
    // Whatever the file holds becomes 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(size.width) * 4) {
        png_error(png, "rows are not RGBA after conversion");
    }
    // The file's top row first; texture row 0 is the bottom one.
    const std::size_t rowBytes = static_cast<std::size_t>(size.width) * 4;
    for (int y = 0; y < size.height; ++y) {
        rows[y] = rgba + static_cast<std::size_t>(size.height - 1 - y) * rowBytes;
    }
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool isPng(std::string_view bytes) {
    return bytes.size() >= sizeof kSignature &&
           std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

PictureSize pngSize(std::string_view bytes, std::string_view name) {
    if (!isPng(bytes)) {
        refuse(name, "is not a PNG file");
    }
    if (bytes.size() < kHeaderBytes || bigEndian(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR") {
        refuse(name, "has no PNG header (IHDR)");
    }
    const std::uint32_t width = bigEndian(bytes, 16);
    const std::uint32_t height = bigEndian(bytes, 20);
    const std::string claimed = std::to_string(width) + " x " + std::to_string(height);
    if (width == 0 || height == 0) {
        refuse(name, "claims " + claimed + " pixels: a picture has at least one");
    }
    if (width > static_cast<std::uint32_t>(kMaxPictureSide) ||
        height > static_cast<std::uint32_t>(kMaxPictureSide) ||
        static_cast<long long>(width) * height > kMaxPicturePixels) {
        refuse(name, "claims " + claimed + " pixels: pictures are at most " +
                         std::to_string(kMaxPictureSide) + " a side and " +
                         std::to_string(kMaxPicturePixels) + " pixels");
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

PictureSize decodePng(std::string_view bytes, std::string_view name,
                      std::vector<std::uint8_t>& rgba) {
    const PictureSize size = pngSize(bytes, name);
    Messages messages;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &messages, onError, onWarning);
    if (png == nullptr) {
        refuse(name, "cannot be read: libpng could not start");
    }
    png_infop info = png_create_info_struct(png);
    rgba.assign(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4,
                0);
    std::vector<png_bytep> rows(static_cast<std::size_t>(size.height));
    Source source{bytes, 0};
    const bool read =
        info != nullptr && decodeRows(png, info, source, rgba.data(), size, rows.data());
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    if (messages.warning[0] != '\0') {
        log::warning("picture " + excerptPath(name) + ": libpng: " + excerpt(messages.warning));
    }
    if (!read) {
        rgba.clear();
        rgba.shrink_to_fit();
        refuse(name, std::string("is damaged: ") +
                         excerpt(messages.error[0] != '\0' ? messages.error : "libpng failed"));
    }
    return size;
}

}  // namespace ft::engine
