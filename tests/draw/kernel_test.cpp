// Kernel programs on the reference executor: only the texels of the
// dispatched groups are written, parallel runs are deterministic, slots read
// what they are bound to, and mistakes are typed errors.
#include <gtest/gtest.h>

#include <stdexcept>

#include "draw_fixture.h"
#include "platform/asset.h"
#include "platform/kernel.h"
#include "platform/render_target.h"
#include "platform/scene.h"
#include "platform/texture.h"

namespace ft::drawtest {
namespace {

// Writes a colour made of the texel's coordinates and what the "input"
// texture holds there: every texel's result differs, so any mix-up shows.
FT_KERNEL("DrawTestCoords") {
    const Color in = ctx.read("input", x, y);
    // Dividing by 255 makes the stored byte equal the coordinate: x = 95 is written as 95/255 and
    // reads back as 95. Blue carries the red of "input", so a test can watch that texture through
    // the result.
    ctx.write(
        "result", x, y,
        {static_cast<float>(x % 256) / 255.0f, static_cast<float>(y % 256) / 255.0f, in.r, 1.0f});
}

// Adds 1/255 to its own texel: a read-modify-write that only stays exact if
// every texel is visited by one thread, once per layer.
FT_KERNEL("DrawTestIncrement") {
    Color c = ctx.read("result", x, y);
    // 1/255 is one level of an 8-bit channel, so the red byte counts how often the texel was
    // visited.
    c.r += 1.0f / 255.0f;
    c.a = 1.0f;
    ctx.write("result", x, y, c);
}

// Writes outside its slot (ignored) and reads outside (zero).
FT_KERNEL("DrawTestEdges") {
    // A fetch that indexed the rows without a range check would return the last texel of the row
    // before; the zero that comes back instead goes into red and green.
    const Color outside = ctx.read("result", -1, y);
    ctx.write("result", x, y, {outside.r, outside.g, 0.5f, 1.0f});
    // x + width lies past the right edge for every x. In a 16-wide row-major buffer, (3, 0) would
    // become index 19, which is texel (3, 1) of the next row.
    ctx.write("result", x + ctx.width("result"), y, {1, 1, 1, 1});
}

// Only fails when "input" is bound to a Texture; MistakesAreTypedErrors does that and expects the
// dispatch to throw.
FT_KERNEL("DrawTestWritesTexture") {
    ctx.write("input", x, y, {1, 1, 1, 1});
}

// The names tie these entries to the FT_KERNEL bodies above. DrawTestNoBody has none on purpose,
// and the tests use index 5 as one past these five entries, so a new kernel here means changing
// that number.
constexpr const char* kProgram = R"({"kernels": [
    {"name": "DrawTestCoords", "group": [8, 8, 1]},
    {"name": "DrawTestIncrement", "group": [8, 8, 2]},
    {"name": "DrawTestEdges", "group": [8, 8, 1]},
    {"name": "DrawTestWritesTexture", "group": [8, 8, 1]},
    {"name": "DrawTestNoBody", "group": [8, 8, 1]}]})";

class DrawKernel : public DrawTest {
protected:
    // The program file has to be on disk before load() asks for it; the asset path is the one
    // written under dir().
    DrawKernel() {
        writeText(dir() / "kernels" / "test.kernels.json", kProgram);
        engine();
        scene_ = &scenes::create("DrawKernelScene");
        program_ = assets::load<KernelProgram>("kernels/test.kernels.json");
    }

    // The local Ref ends with the call, so the returned reference counts on the scene given to
    // make() to keep the target alive.
    RenderTarget& target(int w, int h) {
        Ref<RenderTarget> t = RenderTarget::make(*scene_, w, h, 0, ColorFormat::ARGB32);
        t->enableRandomWrite = true;
        t->create();
        return *t;
    }

    Texture& texture(int w, int h) { return *Texture::create(*scene_, w, h); }

    Scene* scene_ = nullptr;
    Ref<KernelProgram> program_;
};

// Byte index of a texel's red channel, with green, blue and alpha at +1 to +3: at(100, 3, 2) is (2
// * 100 + 3) * 4 = 812. The cast comes first so that the product is computed in size_t.
std::size_t at(int w, int x, int y) {
    return (static_cast<std::size_t>(y) * w + x) * 4;
}

TEST_F(DrawKernel, WritesOnlyTheTexelsOfTheDispatchedGroups) {
    RenderTarget& result = target(100, 60);
    Texture& input = texture(100, 60);
    const int k = program_->findKernel("DrawTestCoords");
    EXPECT_EQ(program_->groupSize(k), (std::array<int, 3>{8, 8, 1}));
    program_->setTexture(k, "result", result);
    program_->setTexture(k, "input", input);
    // 12 x 7 groups of 8 x 8 cover 96 x 56 texels of the 100 x 60 target.
    program_->dispatch(k, 100 / 8, 60 / 8, 1);
    const auto& texels = result.texels();
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 100; ++x) {
            const std::size_t i = at(100, x, y);
            if (x < 96 && y < 56) {
                // x stays below 96 and y below 56 here, so the kernel's % 256 never wraps and the
                // bytes can be compared with the coordinates directly.
                ASSERT_EQ(texels[i], x) << x << "," << y;
                ASSERT_EQ(texels[i + 1], y) << x << "," << y;
                ASSERT_EQ(texels[i + 3], 255) << x << "," << y;
            } else {
                // The OR is zero only if all four channels are, alpha included, which the kernel
                // would have set to 255.
                ASSERT_EQ(texels[i] | texels[i + 1] | texels[i + 2] | texels[i + 3], 0)
                    << "texel outside the groups was written: " << x << "," << y;
            }
        }
    }
}

TEST_F(DrawKernel, RunsAreDeterministicAcrossThreads) {
    // Tall enough that many workers share the rows of groups.
    RenderTarget& first = target(256, 512);
    // 32 x 64 groups of 8 x 8 cover 256 x 512 exactly, so no texel is left at zero to upset the
    // check for 6 below.
    RenderTarget& second = target(256, 512);
    const int k = program_->findKernel("DrawTestIncrement");
    for (RenderTarget* t : {&first, &second}) {
        program_->setTexture(k, "result", *t);
        // Group depth 2, 3 groups deep: six increments per texel.
        program_->dispatch(k, 32, 64, 3);
    }
    // Once both runs are known to be equal, checking the count in the first one covers the second.
    ASSERT_EQ(first.texels(), second.texels());
    for (std::size_t i = 0; i < first.texels().size(); i += 4) {
        ASSERT_EQ(first.texels()[i], 6) << "texel " << i / 4;
    }
}

TEST_F(DrawKernel, TextureSlotsReadTheUploadedCopyAndBindingsFollowLaterChanges) {
    RenderTarget& result = target(8, 8);
    Texture& input = texture(8, 8);
    const int k = program_->findKernel("DrawTestCoords");
    program_->setTexture(k, "result", result);
    program_->setTexture(k, "input", input);
    // setPixel changes the CPU copy only, so the dispatch that follows still reads the blank
    // upload.
    input.setPixel(3, 4, {1, 0, 0, 1});
    program_->dispatch(k, 1, 1, 1);
    EXPECT_EQ(result.texels()[at(8, 3, 4) + 2], 0) << "not applied yet";
    input.apply();
    // Nothing is bound again after apply(): the slot refers to the texture itself, not to its
    // contents at the time of setTexture.
    program_->dispatch(k, 1, 1, 1);
    EXPECT_EQ(result.texels()[at(8, 3, 4) + 2], 255);
    // The texel beside the changed one stays 0, so the lookup is not shifted or smeared.
    EXPECT_EQ(result.texels()[at(8, 4, 4) + 2], 0);
}

TEST_F(DrawKernel, ReadsOutsideAreZeroAndWritesOutsideAreIgnored) {
    RenderTarget& result = target(16, 8);
    // Never bound to a slot, so any byte set in it must have come from a write that left the
    // result's own storage.
    RenderTarget& neighbour = target(16, 8);
    const int k = program_->findKernel("DrawTestEdges");
    program_->setTexture(k, "result", result);
    program_->dispatch(k, 2, 1, 1);
    for (std::size_t i = 0; i < result.texels().size(); i += 4) {
        ASSERT_EQ(result.texels()[i], 0);
        // 0.5 * 255 is 127.5, which is stored rounded up as 128.
        ASSERT_EQ(result.texels()[i + 2], 128);
    }
    for (std::uint8_t b : neighbour.texels()) {
        ASSERT_EQ(b, 0);
    }
}

TEST_F(DrawKernel, MistakesAreTypedErrors) {
    RenderTarget& result = target(8, 8);
    Texture& input = texture(8, 8);
    const int coords = program_->findKernel("DrawTestCoords");
    // An unbound slot ("input" is missing).
    program_->setTexture(coords, "result", result);
    EXPECT_THROW(program_->dispatch(coords, 1, 1, 1), std::invalid_argument);
    // Writing a texture slot.
    const int writes = program_->findKernel("DrawTestWritesTexture");
    program_->setTexture(writes, "input", input);
    // Binding a plain texture is accepted; the error comes when the dispatched body writes to it,
    // and it must reach the caller of dispatch().
    EXPECT_THROW(program_->dispatch(writes, 1, 1, 1), std::invalid_argument);
    EXPECT_THROW(program_->findKernel("Nothing"), std::invalid_argument);
    EXPECT_THROW(program_->dispatch(5, 1, 1, 1), std::out_of_range);
    EXPECT_THROW(program_->dispatch(-1, 1, 1, 1), std::out_of_range);
    EXPECT_THROW(program_->groupSize(5), std::out_of_range);
    EXPECT_THROW(program_->setTexture(9, "result", result), std::out_of_range);
    EXPECT_THROW(program_->dispatch(coords, -1, 1, 1), std::invalid_argument);
    // findKernel succeeds because the program file lists the name; the absent body is only noticed
    // on dispatch.
    EXPECT_THROW(program_->dispatch(program_->findKernel("DrawTestNoBody"), 1, 1, 1),
                 std::logic_error);
    // FT_KERNEL has already registered this name, and a second body for it is refused rather than
    // replacing the first.
    EXPECT_THROW(registerKernelBody("DrawTestCoords", [](KernelContext&, int, int) {}),
                 std::logic_error);
}

TEST_F(DrawKernel, ABoundTargetThatIsGoneIsAMissingReference) {
    const int k = program_->findKernel("DrawTestIncrement");
    {
        // A plain local that no scene owns, so it is destroyed at the closing brace while the slot
        // still names it. The dispatch must notice that instead of touching freed storage.
        RenderTarget gone(8, 8, 0, ColorFormat::ARGB32);
        program_->setTexture(k, "result", gone);
    }
    EXPECT_THROW(program_->dispatch(k, 1, 1, 1), MissingReferenceError);
}

TEST_F(DrawKernel, BadProgramFilesAreAssetErrors) {
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "[1,"},
        {"no kernels", R"({"kernel": []})"},
        {"nameless", R"({"kernels": [{"group": [8, 8, 1]}]})"},
        {"twice", R"({"kernels": [{"name": "A"}, {"name": "A"}]})"},
        {"zero group", R"({"kernels": [{"name": "A", "group": [0, 8, 1]}]})"},
        {"fractional group", R"({"kernels": [{"name": "A", "group": [8.5, 8, 1]}]})"},
        {"four sides", R"({"kernels": [{"name": "A", "group": [8, 8, 1, 1]}]})"},
    };
    int n = 0;
    for (const auto& [what, text] : cases) {
        // The counter gives each text its own file, bad0 to bad6, so no load can be answered from
        // another case's path.
        const std::string path = "kernels/bad" + std::to_string(n++) + ".kernels.json";
        writeText(dir() / path, text);
        EXPECT_THROW(assets::load<KernelProgram>(path), AssetError) << what;
    }
}

}  // namespace
}  // namespace ft::drawtest
