// PNG pictures: the size is taken from the header and refused beyond the
// bounds before anything is decoded, a damaged file is one refusal naming
// it (libpng's own messages never reach standard error), and a good file
// arrives as RGBA rows with row 0 at the bottom.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/draw/png_encode.h"
#include "engine/draw/png_file.h"
#include "platform/asset.h"

namespace ft::drawtest {
namespace {

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::string bigEndian(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

std::string chunk(std::string_view type, std::string_view data) {
    const std::string body = std::string(type) + std::string(data);
    return bigEndian(static_cast<std::uint32_t>(data.size())) + body + bigEndian(crc32(body));
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// A header-only file of the size given: what a picture bomb looks like.
std::string claiming(std::uint32_t width, std::uint32_t height) {
    const std::string ihdr =
        bigEndian(width) + bigEndian(height) + std::string("\x08\x06\0\0\0", 5);
    return kSignature + chunk("IHDR", ihdr) + chunk("IDAT", std::string("\x78\x9c\x03\0", 4)) +
           chunk("IEND", "");
}

// A real PNG of w x h whose pixel (x, y), counted from the top, is
// (x, y, x + y, 200).
std::string encoded(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            row[x * 4] = static_cast<std::uint8_t>(x);
            row[x * 4 + 1] = static_cast<std::uint8_t>(y);
            row[x * 4 + 2] = static_cast<std::uint8_t>(x + y);
            row[x * 4 + 3] = 200;
        }
    }
    std::string bytes = engine::encodePng(s);
    SDL_FreeSurface(s);
    return bytes;
}

TEST(PngFile, RefusedFromTheHeaderOrAsDamagedWithOneLineNamingTheFile) {
    const std::string good = encoded(3, 2);
    const std::size_t idat = good.find("IDAT") - 4;
    std::string badCrc = good;
    badCrc[idat + 10] = static_cast<char>(badCrc[idat + 10] ^ 0x55);
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"60000 x 60000 in 74 bytes", claiming(60000, 60000), "claims 60000 x 60000 pixels"},
        {"beyond the renderer", claiming(16385, 16385), "claims 16385 x 16385"},
        {"the renderer's largest", claiming(16384, 16384), "claims 16384 x 16384"},
        {"one pixel too wide", claiming(8193, 1), "claims 8193 x 1"},
        {"one row too many", claiming(8192, 4097), "claims 8192 x 4097"},
        {"no pixels", claiming(0, 5), "claims 0 x 5"},
        {"no signature", "GIF89a" + good.substr(6), "is not a PNG file"},
        {"cut in the header", good.substr(0, 20), "has no PNG header"},
        {"cut in the pixels", good.substr(0, idat + 12), "is damaged"},
        {"a damaged chunk", badCrc, "is damaged"},
        {"no pixel data", claiming(4, 4).substr(0, 33) + chunk("IEND", ""), "is damaged"},
        // The largest size allowed over a few bytes of data: a bomb.
        {"pixel data that ends early", claiming(8192, 4096), "is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> rgba;
        testing::internal::CaptureStderr();
        const auto start = std::chrono::steady_clock::now();
        try {
            engine::decodePng(c.bytes, "art/bomb.png", rgba);
            ADD_FAILURE() << "accepted";
        } catch (const AssetError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("art/bomb.png"), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(rgba.empty());
        // Refused before decoding: not the seconds a 60000 x 60000 decode takes.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
}

TEST(PngFile, TheBoundsAreTheLargestSizeAccepted) {
    for (const auto& [w, h] : {std::pair{8192u, 4096u}, std::pair{4096u, 8192u},
                               std::pair{8192u, 1u}, std::pair{1u, 1u}}) {
        const engine::PictureSize size = engine::pngSize(claiming(w, h), "big.png");
        EXPECT_EQ(size.width, static_cast<int>(w));
        EXPECT_EQ(size.height, static_cast<int>(h));
    }
}

TEST(PngFile, DecodesToRgbaWithTheBottomRowFirst) {
    std::vector<std::uint8_t> rgba;
    const engine::PictureSize size = engine::decodePng(encoded(3, 2), "small.png", rgba);
    ASSERT_EQ(size.width, 3);
    ASSERT_EQ(size.height, 2);
    const std::vector<std::uint8_t> expected = {
        0, 1, 1, 200, 1, 1, 2, 200, 2, 1, 3, 200,  // the file's bottom row
        0, 0, 0, 200, 1, 0, 1, 200, 2, 0, 2, 200,  // its top row
    };
    EXPECT_EQ(rgba, expected);
}

}  // namespace
}  // namespace ft::drawtest
