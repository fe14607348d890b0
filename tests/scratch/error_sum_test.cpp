// The error sum over read-back bytes against the sum over colours, one texel
// after the other: the same double, bit for bit, on pictures of several
// sizes, also sizes that are not multiples of 8 and ones too long for the
// sum in lanes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scratch/error_sum.h"
#include "tests/support/byte_colours.h"

namespace ft::scratch::test {
namespace {

// Byte i of a picture.
using Filler = std::function<std::uint8_t(std::size_t i)>;

std::uint8_t noise(std::size_t i) {
    std::uint32_t s = static_cast<std::uint32_t>(i) * 2654435761u + 12345u;
    s ^= s >> 15;
    s *= 2246822519u;
    return static_cast<std::uint8_t>(s >> 24);
}

TEST(ErrorSum, TheSumOverBytesIsTheSumOverColoursBitForBit) {
    struct Picture {
        const char* what;
        Filler fill;
    };
    const Picture pictures[] = {
        {"noise", noise},
        {"every channel 255 (the largest root)", [](std::size_t) { return std::uint8_t{255}; }},
        {"mostly 0, the smallest levels here and there",
         [](std::size_t i) { return std::uint8_t(noise(i) < 16 ? noise(i) % 3 : 0); }},
        {"alpha only (not read)", [](std::size_t i) { return std::uint8_t(i % 4 == 3 ? 255 : 0); }},
    };
    struct Size {
        int w, h;
    };
    // 1449 x 1449 is past the 2^21 texels up to which lanes are exact.
    const Size sizes[] = {{0, 0},     {1, 1},     {7, 3},       {13, 10},    {64, 64},
                          {1023, 17}, {600, 450}, {1024, 1024}, {1449, 1449}};
    for (const Size s : sizes) {
        const std::size_t texels = static_cast<std::size_t>(s.w) * s.h;
        for (const Picture& p : pictures) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + ", " + p.what);
            std::vector<std::uint8_t> bytes(texels * 4);
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                bytes[i] = p.fill(i);
            }
            const double reference = errorSum(ft::test::coloursOf(bytes));
            EXPECT_EQ(errorSumOfBytes(bytes.data(), texels), reference);
        }
    }
}

TEST(ErrorSum, AReadBackReadsItsTargetsTexelsAsColours) {
    RenderTarget target(3, 2, 32, ColorFormat::ARGB32);
    target.create();
    for (std::size_t i = 0; i < target.texels().size(); ++i) {
        target.texels()[i] = static_cast<std::uint8_t>(i * 11);
    }
    const ReadBack readBack(target);
    ASSERT_EQ(readBack.size(), 6u);
    const std::vector<Color> expected = ft::test::coloursOf(target.texels());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(readBack[i], expected[i]) << i;
    }
    EXPECT_EQ(errorSum(readBack), errorSum(expected));
    EXPECT_THROW(readBack[6], std::out_of_range);
    EXPECT_EQ(ReadBack().size(), 0u);
    EXPECT_EQ(errorSum(ReadBack()), 0.0);
}

}  // namespace
}  // namespace ft::scratch::test
