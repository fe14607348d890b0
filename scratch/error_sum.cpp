// The error sum over colours and over bytes.
//
// Why the byte form may add in any order: channels are bytes read as
// c / 255, so the smallest square that is not 0 is (1/255)^2 and each root
// sqrtf((r*r + g*g) + b*b) is 0 or at least 1/255 > 2^-8, and below 2. As a
// float (24 significant bits) such a root is a whole multiple of 2^-31.
// Every partial sum of at most 2^21 roots is then a multiple of 2^-31 below
// 2^22, which a double (53 significant bits) holds exactly: no addition
// rounds, and a sum in lanes or in chunks on several threads equals the sum
// in array order; so does a sum of rows' sums, grouped in any way (the
// kernel adds up each result row as it writes it, out_mask_abs_diff.cpp). Longer
// arrays are added in array order. This file is built without errno from
// sqrt so that the roots become vector code; they are the same correctly
// rounded single-precision roots of the same correctly rounded quotients
// c / 255 (worked out without a division, see kReciprocalHead). Where the
// processor has AVX-512 the roots are taken sixteen at a time, with AVX2
// eight, otherwise four, correctly rounded either way; the file is built
// with no multiply and add fused into one rounding (AVX-512 brings FMA),
// which would change the squares' sum.
#include "scratch/error_sum.h"

#include "platform/parallel.h"
#include "scratch/exact_roots.h"
#include "scratch/wide_vectors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace ft::scratch {
namespace {

constexpr std::size_t kBlock = 512;
// The longest array whose partial sums are all exact (see above).
constexpr std::size_t kExactTexels = kExactRootSums;
// Texels one thread adds up at a time (64 KiB of them).
constexpr std::size_t kChunk = std::size_t{1} << 14;

// The roots of `count` (at most kBlock) texels, channels read as the game
// reads them (c / 255); a loop the compiler turns into vector code.
[[gnu::always_inline]] inline void roots(const std::uint8_t* rgba, std::size_t count, float* out) {
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = rootOf(rgba + i * 4);
    }
}

// The roots of `count` texels added in array order, for arrays too long
// for the sum in lanes.
double orderedSum(const std::uint8_t* rgba, std::size_t count) {
    double ordered = 0.0;
    alignas(32) std::array<float, kBlock> block{};
    for (std::size_t first = 0; first < count; first += kBlock) {
        const std::size_t n = std::min(kBlock, count - first);
        roots(rgba + first * 4, n, block.data());
        for (std::size_t i = 0; i < n; ++i) {
            ordered += static_cast<double>(block[i]);
        }
    }
    return ordered;
}

// The sum of `count` roots added in lanes of `B` bytes: exact for up to
// kExactTexels.
template <int B>
[[gnu::always_inline]] inline double sumInLanes(const std::uint8_t* rgba, std::size_t count) {
    using Ints = typename Lanes<B>::Ints;
    constexpr std::size_t kStep = Lanes<B>::kTexels;
    typename Lanes<B>::Doubles low{};
    typename Lanes<B>::Doubles high{};
    std::size_t i = 0;
    for (; i + kStep <= count; i += kStep) {
        Ints words;
        std::memcpy(&words, rgba + i * 4, B);
        addRoots<B>(words & 0xff, (words >> 8) & 0xff, (words >> 16) & 0xff, low, high);
    }
    return laneSum<B>(low, high, rgba + i * 4, static_cast<int>(count - i));
}

}  // namespace

// One version for each vector width, chosen when the program loads.
#if defined(FT_VECTOR_VERSIONS)
__attribute__((target("arch=x86-64-v4"))) double exactRootSum(const std::uint8_t* rgba,
                                                              std::size_t count) {
    return sumInLanes<64>(rgba, count);
}
__attribute__((target("avx2"))) double exactRootSum(const std::uint8_t* rgba, std::size_t count) {
    return sumInLanes<32>(rgba, count);
}
__attribute__((target("default"))) double exactRootSum(const std::uint8_t* rgba,
                                                       std::size_t count) {
    return sumInLanes<16>(rgba, count);
}
#else
double exactRootSum(const std::uint8_t* rgba, std::size_t count) {
    return sumInLanes<16>(rgba, count);
}
#endif

double errorSum(const std::vector<Color>& texels) {
    double sum = 0.0;
    for (const Color& c : texels) {
        const float squares = (c.r * c.r + c.g * c.g) + c.b * c.b;
        sum += static_cast<double>(std::sqrt(squares));
    }
    return sum;
}

std::size_t errorSumWork(std::size_t texels) {
    return texels * 4 * 4;
}

double errorSumOfBytes(const std::uint8_t* rgba, std::size_t texels) {
    if (texels > kExactTexels) {
        return orderedSum(rgba, texels);
    }
    // Every partial sum is exact here, so the chunks may be added up on
    // several threads and their sums in any order.
    std::array<double, kExactTexels / kChunk> chunkSums{};
    const std::size_t chunks = (texels + kChunk - 1) / kChunk;
    parallelFor(static_cast<long long>(chunks), errorSumWork(texels), [&](long long chunk) {
        const std::size_t first = static_cast<std::size_t>(chunk) * kChunk;
        chunkSums[static_cast<std::size_t>(chunk)] =
            exactRootSum(rgba + first * 4, std::min(kChunk, texels - first));
    });
    double sum = 0.0;
    for (std::size_t c = 0; c < chunks; ++c) {
        sum += chunkSums[c];
    }
    return sum;
}

double errorSumOfRow(const std::uint8_t* rgba, int count) {
    const auto texels = static_cast<std::size_t>(std::max(count, 0));
    return texels > kExactTexels ? orderedSum(rgba, texels) : exactRootSum(rgba, texels);
}

double dispatchWithErrorSum(KernelProgram& program, int kernel, int groupsX, int groupsY,
                            std::string_view resultSlot, const RenderTarget& result) {
    const std::size_t texels =
        static_cast<std::size_t>(result.width()) * static_cast<std::size_t>(result.height());
    if (texels > kExactTexels) {
        program.dispatch(kernel, groupsX, groupsY, 1);
        return errorSumOfBytes(result.texels().data(), texels);
    }
    // Up to kExactTexels every partial sum is exact, so the rows' sums in
    // the executor's blocks add up to the sum in array order.
    return program.dispatchAndSum(kernel, groupsX, groupsY, 1, resultSlot, &errorSumOfRow);
}

std::size_t ReadBack::size() const {
    const RenderTarget* target = target_.get();
    return target == nullptr ? 0
                             : static_cast<std::size_t>(target->width()) *
                                   static_cast<std::size_t>(target->height());
}

Color ReadBack::operator[](std::size_t i) const {
    if (i >= size()) {
        throw std::out_of_range("read-back texel " + std::to_string(i) + " of " +
                                std::to_string(size()));
    }
    const std::uint8_t* t = bytes() + i * 4;
    return {static_cast<float>(t[0]) / 255.0f, static_cast<float>(t[1]) / 255.0f,
            static_cast<float>(t[2]) / 255.0f, static_cast<float>(t[3]) / 255.0f};
}

const std::uint8_t* ReadBack::bytes() const {
    const RenderTarget* target = target_.get();
    return size() == 0 ? nullptr : target->texels().data();
}

double errorSum(const ReadBack& texels) {
    return errorSumOfBytes(texels.bytes(), texels.size());
}

}  // namespace ft::scratch
