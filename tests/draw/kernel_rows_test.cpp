// Row bodies against the reference executor: the same arithmetic written as
// a texel body and as a row body gives the same texels, over pictures of
// several sizes (multiples of 8 and not), dispatches that stop short of the
// picture or run past it, slots of different sizes, deeper groups that
// read back what they wrote, and the same typed errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "platform/asset.h"
#include "platform/kernel.h"
#include "platform/render_target.h"
#include "platform/scene.h"
#include "platform/texture.h"

namespace ft::drawtest {
namespace {

// Red: the difference of the pictures. Green: one picture where the mask
// is opaque, the other elsewhere. Blue: the texel's coordinates. Alpha: one
// more than the result held (a read of the written slot).
void equalTexels(KernelContext& ctx, int x, int y) {
    const Color a = ctx.read("a", x, y);
    const Color b = ctx.read("b", x, y);
    const Color m = ctx.read("mask", x, y);
    const Color before = ctx.read("result", x, y);
    ctx.write("result", x, y,
              {std::abs(a.r - b.r), m.a > 0.0f ? a.g : b.g,
               static_cast<float>((x + 3 * y) % 256) / 255.0f, before.a + 1.0f / 255.0f});
}

void equalRows(const KernelRow& row) {
    const std::uint8_t* a = row.in(0);
    const std::uint8_t* b = row.in(1);
    const std::uint8_t* m = row.in(2);
    const std::uint8_t* before = row.in(3);
    std::uint8_t* out = row.out(3);
    for (int i = 0; i < row.count; ++i) {
        const int p = i * 4;
        const std::uint8_t alpha = static_cast<std::uint8_t>(std::min(255, before[p + 3] + 1));
        out[p] = static_cast<std::uint8_t>(std::abs(a[p] - b[p]));
        out[p + 1] = m[p + 3] > 0 ? a[p + 1] : b[p + 1];
        out[p + 2] = static_cast<std::uint8_t>((row.x + i + 3 * row.y) % 256);
        out[p + 3] = alpha;
    }
}

// A row sum that rounds at nearly every addition, so that only the same
// grouping of rows gives the same double.
double roundingSum(const std::uint8_t* rgba, int count) {
    double sum = 0.0;
    for (int i = 0; i < count * 4; ++i) {
        sum += std::sqrt(static_cast<double>(rgba[i]) + 0.1);
    }
    return sum;
}

// The same sum under another name: a sum the twin below does not make.
double roundingSumToo(const std::uint8_t* rgba, int count) {
    return roundingSum(rgba, count);
}

// The summing twin of equalRows: its rows, and their sum as it writes them.
std::atomic<int> twinRows{0};
double equalRowsSummed(const KernelRow& row) {
    ++twinRows;
    equalRows(row);
    return roundingSum(row.out(3), row.count);
}

// Each body also runs in groups of 8 x 4 x 2, where every texel is visited
// twice per group along z.
[[maybe_unused]] const bool registered =
    registerKernelBody("EqualTexels", equalTexels) &&
    registerKernelBody("EqualTexelsDeep", equalTexels) &&
    registerKernelRows("EqualRows", {{"a"}, {"b"}, {"mask"}, {"result", true}}, equalRows) &&
    registerKernelRows("EqualRowsDeep", {{"a"}, {"b"}, {"mask"}, {"result", true}}, equalRows) &&
    registerKernelRows("EqualRowsTwinned", {{"a"}, {"b"}, {"mask"}, {"result", true}}, equalRows) &&
    registerKernelRowsSummed("EqualRowsTwinned", "result", roundingSum, equalRowsSummed) &&
    registerKernelRows("EqualRowsTwinnedDeep", {{"a"}, {"b"}, {"mask"}, {"result", true}},
                       equalRows) &&
    registerKernelRowsSummed("EqualRowsTwinnedDeep", "result", roundingSum, equalRowsSummed);

FT_KERNEL_ROWS("RowsWritingATexture", {"a", true}) {
    row.out(0)[0] = 1;
}

constexpr const char* kProgram = R"({"kernels": [
    {"name": "EqualTexels", "group": [8, 8, 1]},
    {"name": "EqualRows", "group": [8, 8, 1]},
    {"name": "EqualTexelsDeep", "group": [8, 4, 2]},
    {"name": "EqualRowsDeep", "group": [8, 4, 2]},
    {"name": "EqualRowsTwinned", "group": [8, 8, 1]},
    {"name": "EqualRowsTwinnedDeep", "group": [8, 4, 2]},
    {"name": "RowsWritingATexture", "group": [8, 8, 1]}]})";

struct Case {
    int w, h;    // pictures and result
    int mw, mh;  // the mask, which may be smaller or larger
    int gx, gy, gz;
    bool deep;  // groups of 8 x 4 x 2: every texel visited twice per group along z
};

class KernelRows : public DrawTest {
protected:
    KernelRows() {
        writeText(dir() / "kernels" / "rows.kernels.json", kProgram);
        engine();
        scene_ = &scenes::create("KernelRowsScene");
        program_ = assets::load<KernelProgram>("kernels/rows.kernels.json");
    }

    // A texture whose every byte differs from its neighbours'.
    Texture& picture(int w, int h, unsigned seed) {
        Texture& t = *Texture::create(*scene_, w, h);
        auto& bytes = t.cpuBytes();
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<std::uint8_t>((i * (seed * 2 + 1) + seed * 77 + i / 13) % 256);
        }
        t.apply();
        return t;
    }

    // A case's pictures, the result's first texels and its two kernels.
    struct Setup {
        Texture& a;
        Texture& b;
        Texture& mask;
        std::vector<std::uint8_t> start;
        std::string texels;
        std::string rows;
        std::array<int, 3> groups;
    };

    Setup prepare(const Case& c) {
        Setup s{picture(c.w, c.h, 1),
                picture(c.w, c.h, 2),
                picture(c.mw, c.mh, 3),
                std::vector<std::uint8_t>(static_cast<std::size_t>(c.w) * c.h * 4),
                c.deep ? "EqualTexelsDeep" : "EqualTexels",
                c.deep ? "EqualRowsDeep" : "EqualRows",
                {c.gx, c.gy, c.gz}};
        for (std::size_t i = 0; i < s.start.size(); ++i) {
            s.start[i] = static_cast<std::uint8_t>(i % 251);
        }
        return s;
    }

    static std::string describe(const Case& c) {
        return (testing::Message() << c.w << "x" << c.h << " mask " << c.mw << "x" << c.mh
                                   << " groups " << c.gx << "," << c.gy << "," << c.gz)
            .GetString();
    }

    struct Run {
        std::vector<std::uint8_t> texels;
        double sum = 0.0;
    };

    // Runs `kernel` over a fresh target that starts out with `start`; with
    // `summed`, through dispatchAndSum over that slot ("extra" is a picture
    // no body uses).
    Run run(const std::string& kernel, Texture& a, Texture& b, Texture& mask, int w, int h,
            std::array<int, 3> groups, const std::vector<std::uint8_t>& start,
            const char* summed = nullptr, Texture* extra = nullptr,
            KernelRowSum rowSum = roundingSum) {
        Ref<RenderTarget> result = RenderTarget::make(*scene_, w, h, 0, ColorFormat::ARGB32);
        result->enableRandomWrite = true;
        result->create();
        result->texels() = start;
        const int k = program_->findKernel(kernel);
        program_->setTexture(k, "a", a);
        program_->setTexture(k, "b", b);
        program_->setTexture(k, "mask", mask);
        program_->setTexture(k, "result", *result);
        if (extra != nullptr) {
            program_->setTexture(k, "extra", *extra);
        }
        Run r;
        if (summed == nullptr) {
            program_->dispatch(k, groups[0], groups[1], groups[2]);
        } else {
            r.sum = program_->dispatchAndSum(k, groups[0], groups[1], groups[2], summed, rowSum);
        }
        r.texels = result->texels();
        return r;
    }

    // The sum dispatchAndSum promises over texels `bytes` of w x h: each
    // block of `blockRows` rows added in order from 0.0, the blocks in order.
    static double promisedSum(const std::vector<std::uint8_t>& bytes, int w, int h, int blockRows) {
        double total = 0.0;
        for (int first = 0; first < h; first += blockRows) {
            double block = 0.0;
            for (int y = first; y < std::min(h, first + blockRows); ++y) {
                block += roundingSum(bytes.data() + static_cast<std::size_t>(y) * w * 4, w);
            }
            total += block;
        }
        return w > 0 ? total : 0.0;
    }

    Scene* scene_ = nullptr;
    Ref<KernelProgram> program_;
};

// Pictures of several sizes, dispatches that stop short of them or run
// past them, slots of different sizes, deeper groups.
const Case kCases[] = {
    {1, 1, 1, 1, 1, 1, 1, false},
    {8, 8, 8, 8, 1, 1, 1, false},
    {13, 29, 13, 29, 13 / 8, 29 / 8, 1, false},  // stops short, as the game dispatches
    {13, 29, 13, 29, 2, 4, 1, false},            // runs past the picture
    {100, 37, 100, 37, 100 / 8, 37 / 8, 1, false},
    {64, 64, 40, 70, 8, 8, 1, false},  // a narrower, taller mask
    {61, 45, 64, 64, 9, 7, 1, false},  // a mask larger than the result
    {64, 64, 64, 64, 8, 3, 1, false},  // most group rows never dispatched
    {257, 130, 257, 130, 33, 17, 1, false},
    {37, 21, 37, 21, 5, 6, 3, true},  // deeper groups read their writes
    {7, 5, 3, 2, 3, 4, 1, true},
};

TEST_F(KernelRows, GiveTheReferenceTexelsOverManySizesAndDispatches) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(describe(c));
        const Setup p = prepare(c);
        const auto want = run(p.texels, p.a, p.b, p.mask, c.w, c.h, p.groups, p.start).texels;
        const auto got = run(p.rows, p.a, p.b, p.mask, c.w, c.h, p.groups, p.start).texels;
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            ASSERT_EQ(got[i], want[i])
                << "texel " << (i / 4) % c.w << "," << (i / 4) / c.w << " channel " << i % 4;
        }
        EXPECT_NE(want, p.start) << "the case must write something";
    }
}

// A sum over a slot as the dispatch leaves it: the written result (also
// where no group covers it, which keeps what it held), a picture the body
// only reads, and one no body uses that is larger than every slot the body
// has; the same double from the row body summing as it goes, the reference
// executor summing afterwards, and the promised grouping of the texels left.
TEST_F(KernelRows, SumTheSlotAsTheDispatchLeavesItOnEveryExecutor) {
    std::vector<Case> cases(std::begin(kCases), std::end(kCases));
    cases.push_back({16, 16, 16, 16, 0, 2, 1, false});  // no groups: the slot as it was
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c));
        const Setup p = prepare(c);
        Texture& extra = picture(c.w + 11, c.h * 2 + 9, 4);
        const int blockRows = c.deep ? 4 : 8;
        struct Summed {
            const char* slot;
            const std::vector<std::uint8_t>* bytes;  // null: the result as left
            int w, h;
        };
        for (const Summed& s : {Summed{"result", nullptr, c.w, c.h},
                                Summed{"mask", &p.mask.uploadedBytes(), c.mw, c.mh},
                                Summed{"extra", &extra.uploadedBytes(), c.w + 11, c.h * 2 + 9}}) {
            SCOPED_TRACE(s.slot);
            const Run want =
                run(p.texels, p.a, p.b, p.mask, c.w, c.h, p.groups, p.start, s.slot, &extra);
            const Run got =
                run(p.rows, p.a, p.b, p.mask, c.w, c.h, p.groups, p.start, s.slot, &extra);
            ASSERT_EQ(got.texels, want.texels);
            const double promised =
                promisedSum(s.bytes == nullptr ? want.texels : *s.bytes, s.w, s.h, blockRows);
            EXPECT_EQ(want.sum, promised);
            EXPECT_EQ(got.sum, promised);
        }
    }
}

// A summing twin writes and sums each row the dispatch covers whole, in one
// pass, when the dispatch sums its slot with its row sum; everywhere else
// the row body runs and the sum after it. Either way the texels and the sum
// are the ones without a twin.
TEST_F(KernelRows, ASummingTwinTakesTheRowsItCoversWholeAndOnlyThose) {
    struct Twinned {
        const char* what;
        Case c;
        const char* summed;
        KernelRowSum rowSum;
        int twinRows;  // rows the twin should take
    };
    // w, h, mask w, mask h, groups; the twin's rows.
    const Twinned cases[] = {
        // clang-format off
        {"a dispatch over the whole result", {64, 24, 64, 24, 8, 3, 1, false}, "result", roundingSum, 24},
        {"rows past the dispatch", {64, 24, 64, 24, 8, 2, 1, false}, "result", roundingSum, 16},
        {"a dispatch short of the result's width", {67, 24, 67, 24, 8, 3, 1, false}, "result", roundingSum, 0},
        // The columns past every slot are not run.
        {"a dispatch past every slot's width", {60, 24, 60, 24, 8, 3, 1, false}, "result", roundingSum, 24},
        {"a mask wider than the result", {60, 24, 64, 24, 8, 3, 1, false}, "result", roundingSum, 0},
        {"a mask shorter than the result", {64, 24, 64, 13, 8, 3, 1, false}, "result", roundingSum, 13},
        {"a mask narrower than the result", {64, 24, 40, 24, 8, 3, 1, false}, "result", roundingSum, 0},
        {"another slot summed", {64, 24, 64, 24, 8, 3, 1, false}, "mask", roundingSum, 0},
        {"another row sum", {64, 24, 64, 24, 8, 3, 1, false}, "result", roundingSumToo, 0},
        {"two layers", {64, 24, 64, 24, 8, 6, 1, true}, "result", roundingSum, 0},
        // clang-format on
    };
    for (const Twinned& t : cases) {
        SCOPED_TRACE(t.what);
        const Case& c = t.c;
        const Setup p = prepare(c);
        const int blockRows = c.deep ? 4 : 8;
        const Run want = run(p.rows, p.a, p.b, p.mask, c.w, c.h, p.groups, p.start, t.summed);
        twinRows = 0;
        const Run got = run(c.deep ? "EqualRowsTwinnedDeep" : "EqualRowsTwinned", p.a, p.b, p.mask,
                            c.w, c.h, p.groups, p.start, t.summed, nullptr, t.rowSum);
        EXPECT_EQ(twinRows, t.twinRows);
        ASSERT_EQ(got.texels, want.texels);
        EXPECT_EQ(got.sum, want.sum);
        const bool result = std::string(t.summed) == "result";
        EXPECT_EQ(got.sum, promisedSum(result ? want.texels : p.mask.uploadedBytes(),
                                       result ? c.w : c.mw, result ? c.h : c.mh, blockRows));
    }
    // A twin needs its row body first, a slot the body writes, a sum, and
    // is registered once.
    EXPECT_THROW(registerKernelRowsSummed("NoSuchRows", "result", roundingSum, equalRowsSummed),
                 std::logic_error);
    EXPECT_THROW(registerKernelRowsSummed("EqualTexels", "result", roundingSum, equalRowsSummed),
                 std::logic_error);
    EXPECT_THROW(registerKernelRowsSummed("EqualRows", "a", roundingSum, equalRowsSummed),
                 std::invalid_argument);
    EXPECT_THROW(registerKernelRowsSummed("EqualRows", "result", nullptr, equalRowsSummed),
                 std::invalid_argument);
    EXPECT_THROW(
        registerKernelRowsSummed("EqualRowsTwinned", "result", roundingSum, equalRowsSummed),
        std::logic_error);
}

TEST_F(KernelRows, MistakesAreTheSameTypedErrors) {
    Texture& a = picture(8, 8, 1);
    const int k = program_->findKernel("EqualRows");
    program_->setTexture(k, "a", a);
    EXPECT_THROW(program_->dispatch(k, 1, 1, 1), std::invalid_argument) << "unbound slots";
    const int writes = program_->findKernel("RowsWritingATexture");
    program_->setTexture(writes, "a", a);
    EXPECT_THROW(program_->dispatch(writes, 1, 1, 1), std::invalid_argument);
    EXPECT_EQ(a.uploadedBytes()[0], a.cpuBytes()[0]) << "nothing was written";
    Texture& b = picture(8, 8, 2);
    program_->setTexture(k, "b", b);
    program_->setTexture(k, "mask", b);
    Ref<RenderTarget> result = RenderTarget::make(*scene_, 8, 8, 0, ColorFormat::ARGB32);
    result->create();
    program_->setTexture(k, "result", *result);
    EXPECT_THROW(program_->dispatchAndSum(k, 1, 1, 1, "unbound", roundingSum),
                 std::invalid_argument);
    EXPECT_THROW(program_->dispatchAndSum(k, 1, 1, 1, "result", nullptr), std::invalid_argument);
    EXPECT_THROW(program_->dispatchAndSum(k, -1, 1, 1, "result", roundingSum),
                 std::invalid_argument);
    EXPECT_EQ(result->texels(), std::vector<std::uint8_t>(8 * 8 * 4)) << "nothing was written";
    EXPECT_THROW(registerKernelRows("EqualRows", {{"a"}}, [](const KernelRow&) {}),
                 std::logic_error);
    EXPECT_THROW(registerKernelRows("TwiceTheSlot", {{"a"}, {"a", true}}, [](const KernelRow&) {}),
                 std::invalid_argument);
    EXPECT_THROW(registerKernelRows("NoSlots", {}, [](const KernelRow&) {}), std::invalid_argument);
}

}  // namespace
}  // namespace ft::drawtest
