// GPU kernel programs: named compute kernels with named texture slots,
// dispatched in groups. On the CPU each kernel runs group row by group row,
// spread over the machine's cores; like a GPU, it writes only the texels of
// the dispatched groups.
//
// A kernel program is a content file ("*.kernels.json"):
//   {"kernels": [{"name": "OutMaskAbsDiff", "group": [8, 8, 1]}]}
// and each kernel's CPU body is registered in code under the same name, in
// one of two forms:
//  - a row body (FT_KERNEL_ROWS), the fast one: a typed function over a run
//    of texels of one row that reads and writes the RGBA8 bytes of texel x in
//    each slot directly. It sees only its own texel of each slot.
//  - a texel body (FT_KERNEL), the reference: run once per texel through
//    KernelContext, which looks slots up by name and converts to colours.
//    It may read any texel.
// Both give the same texels for the same arithmetic.
//
// A kernel may also name a compute shader beside its program,
//   {"name": "OutMaskAbsDiff", "group": [8, 8, 1], "glsl": "OutMaskAbsDiff.comp"}
// which the engine runs on the renderer's OpenGL context instead when that
// context offers compute shaders (--kernels); it must give the same texels.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/asset.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace ft {

class Texture;
class RenderTarget;

// What one kernel invocation sees: its slots, read and written by texel.
class KernelContext {
public:
    virtual ~KernelContext() = default;
    // Reading outside a slot's size gives (0, 0, 0, 0); writing outside is
    // ignored, as on a GPU. An unbound slot throws std::invalid_argument.
    virtual Color read(std::string_view slot, int x, int y) const = 0;
    virtual void write(std::string_view slot, int x, int y, Color c) = 0;
    virtual int width(std::string_view slot) const = 0;
    virtual int height(std::string_view slot) const = 0;
};

// The body of a kernel, run once per texel (x, y) of the dispatched groups.
using KernelBody = std::function<void(KernelContext& ctx, int x, int y)>;

// Registers a kernel body; kernel programs find it by name.
bool registerKernelBody(std::string name, KernelBody body);

// A run of `count` texels of one row, starting at texel (x, y), as a row body
// sees it: for each of its slots, in the order it declared them, the RGBA8
// bytes of those texels. Texels outside a slot's size read as (0, 0, 0, 0)
// and what is written there is dropped. For a slot bound to a render target
// in() and out() are the same bytes.
struct KernelRow {
    int x = 0;
    int y = 0;
    int count = 0;
    const std::uint8_t* const* inputs = nullptr;
    std::uint8_t* const* outputs = nullptr;

    const std::uint8_t* in(int slot) const { return inputs[slot]; }
    // Only for slots declared written.
    std::uint8_t* out(int slot) const { return outputs[slot]; }
};

using KernelRowBody = void (*)(const KernelRow& row);

// Adds up `count` RGBA8 texels of one row of a slot, for dispatchAndSum.
using KernelRowSum = double (*)(const std::uint8_t* rgba, int count);

// A slot a row body uses: its name, and whether the body writes it (then it
// must be bound to a render target).
struct KernelSlot {
    std::string name;
    bool written = false;
};

// Registers a row body under a kernel name (a name has one body, of either form).
bool registerKernelRows(std::string name, std::initializer_list<KernelSlot> slots,
                        KernelRowBody body);

// A row body's twin that also adds up the row of one slot it writes, in the
// same pass: it writes what the row body writes and returns what `sum` would
// give over that slot's row as it leaves it, bit for bit. dispatchAndSum
// over that slot with that row sum runs the twin instead of the row body and
// the sum for each row the dispatch covers whole (every slot holds the row,
// the dispatch spans the summed slot's width, one layer); other rows get the
// row body and then the sum.
using KernelSummingRowBody = double (*)(const KernelRow& row);

// Registers the twin of the row body registered under `name` (which must be
// registered before it), summing `slot` as `sum` does.
bool registerKernelRowsSummed(std::string name, std::string slot, KernelRowSum sum,
                              KernelSummingRowBody body);

class KernelProgram : public Asset {
public:
    static constexpr const char* kAssetKind = "KernelProgram";
    static std::unique_ptr<KernelProgram> loadFile(const std::filesystem::path& file);

    // The index of the kernel; throws std::invalid_argument if there is none.
    int findKernel(std::string_view name) const;
    std::array<int, 3> groupSize(int kernel) const;

    // Binds a texture (its uploaded texels, read-only) or a render target
    // (read and write) to a slot. The binding keeps a reference: later
    // dispatches see the latest contents.
    void setTexture(int kernel, std::string_view slot, Texture& texture);
    void setTexture(int kernel, std::string_view slot, RenderTarget& target);

    // Runs groupsX * groupsY * groupsZ groups; the writes are visible to any
    // later copy or read-back. Out-of-range kernels throw std::out_of_range.
    void dispatch(int kernel, int groupsX, int groupsY, int groupsZ);

    // Dispatches as dispatch() does and returns a sum over every texel of
    // `slot` as the dispatch leaves it, inside the groups or not: rowSum of
    // each of its rows; the rows of each group row (rows [k * h, k * h + h)
    // for the kernel's group height h) added in order from 0.0, and those
    // sums added in order. So every executor and every number of threads
    // gives the same double. Under a row body each row is summed on the
    // thread that ran it, right after it was written and while it is still
    // in cache, in the same batch, or by the body's summing twin as it
    // writes the row (registerKernelRowsSummed); the reference executor and
    // the GPU sum the slot after the dispatch. Throws as dispatch() does, and
    // std::invalid_argument, before any texel is written, when nothing is
    // bound to `slot` or `rowSum` is null.
    double dispatchAndSum(int kernel, int groupsX, int groupsY, int groupsZ, std::string_view slot,
                          KernelRowSum rowSum);

    struct Kernel;
    ~KernelProgram() override;
    KernelProgram();

private:
    std::vector<std::unique_ptr<Kernel>> kernels_;
};

}  // namespace ft

#define FT_KERNEL_CONCAT_INNER(a, b) a##b
#define FT_KERNEL_CONCAT(a, b) FT_KERNEL_CONCAT_INNER(a, b)
// Defines and registers a kernel body; inside, `ctx`, `x` and `y` are the
// context and the texel.
#define FT_KERNEL(Name)                                                                           \
    static void FT_KERNEL_CONCAT(ftKernel_, __LINE__)(::ft::KernelContext&, int, int);            \
    [[maybe_unused]] static const bool FT_KERNEL_CONCAT(ftKernelRegistered_, __LINE__) =          \
        ::ft::registerKernelBody(Name, &FT_KERNEL_CONCAT(ftKernel_, __LINE__));                   \
    static void FT_KERNEL_CONCAT(ftKernel_, __LINE__)([[maybe_unused]] ::ft::KernelContext & ctx, \
                                                      [[maybe_unused]] int x,                     \
                                                      [[maybe_unused]] int y)

// Defines and registers a row body; inside, `row` is the run of texels. The
// slots follow the name: FT_KERNEL_ROWS("K", {"a"}, {"result", true}) { ... }
#define FT_KERNEL_ROWS(Name, ...)                                                                  \
    static void FT_KERNEL_CONCAT(ftKernelRows_, __LINE__)(const ::ft::KernelRow&);                 \
    [[maybe_unused]] static const bool FT_KERNEL_CONCAT(ftKernelRowsRegistered_, __LINE__) =       \
        ::ft::registerKernelRows(Name, {__VA_ARGS__}, &FT_KERNEL_CONCAT(ftKernelRows_, __LINE__)); \
    static void FT_KERNEL_CONCAT(ftKernelRows_,                                                    \
                                 __LINE__)([[maybe_unused]] const ::ft::KernelRow& row)

// Defines and registers the summing twin of the row body `Name` (defined
// above it in the same file); inside, `row` is the run of texels, and the
// body returns the row's sum: FT_KERNEL_ROWS_SUMMED("K", "result", &rowSum) { ... }
#define FT_KERNEL_ROWS_SUMMED(Name, Slot, Sum)                                                     \
    static double FT_KERNEL_CONCAT(ftKernelRowsSummed_, __LINE__)(const ::ft::KernelRow&);         \
    [[maybe_unused]] static const bool FT_KERNEL_CONCAT(ftKernelRowsSummedRegistered_, __LINE__) = \
        ::ft::registerKernelRowsSummed(Name, Slot, Sum,                                            \
                                       &FT_KERNEL_CONCAT(ftKernelRowsSummed_, __LINE__));          \
    static double FT_KERNEL_CONCAT(ftKernelRowsSummed_,                                            \
                                   __LINE__)([[maybe_unused]] const ::ft::KernelRow& row)
