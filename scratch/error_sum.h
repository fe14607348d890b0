// The coverage check's error sum: the single-precision length of each
// texel's red, green and blue channels (0..1), added up in double in array
// order; alpha is not read. Two forms give the same double bit for bit: the
// one over colours, and the fast one over the RGBA8 bytes a read-back holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/kernel.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/render_target.h"

namespace ft::scratch {

// The sum over colours, one texel after the other.
double errorSum(const std::vector<Color>& texels);

// The same sum over `texels` RGBA8 texels (channel c read as c / 255),
// spread over the cores by errorSumWork(texels).
double errorSumOfBytes(const std::uint8_t* rgba, std::size_t texels);

// The job size the sum over `texels` texels is spread by: their bytes,
// counted four times, since a root costs about four times their streaming.
std::size_t errorSumWork(std::size_t texels);

// The sum over one row of `count` RGBA8 texels, as the kernel executor adds
// up a slot row by row (KernelRowSum).
double errorSumOfRow(const std::uint8_t* rgba, int count);

// Dispatches `kernel` over (groupsX, groupsY, 1) groups and returns the
// error sum of `result`, bound to the kernel's `resultSlot`, as the dispatch
// leaves it: errorSum(ReadBack(result)) bit for bit, worked out as the
// kernel writes each row on the CPU executor, after the dispatch elsewhere
// and for results too long for exact sums in any order.
double dispatchWithErrorSum(KernelProgram& program, int kernel, int groupsX, int groupsY,
                            std::string_view resultSlot, const RenderTarget& result);

// A read-back of a render target: its RGBA8 texels where they lie, neither
// copied nor converted; texel i reads as a colour. It sees the target as it
// is now, so it is the latest read-back as long as every write to the target
// is followed by a new read-back (the canvas reads back after each dispatch).
class ReadBack {
public:
    ReadBack() = default;
    explicit ReadBack(Ref<RenderTarget> target) : target_(std::move(target)) {}

    // 0 when nothing was read back or the target is gone.
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    // Throws std::out_of_range past the end.
    Color operator[](std::size_t i) const;
    // The RGBA8 bytes, row 0 first; nullptr when empty.
    const std::uint8_t* bytes() const;

private:
    Ref<RenderTarget> target_;
};

double errorSum(const ReadBack& texels);

}  // namespace ft::scratch
