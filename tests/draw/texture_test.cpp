// Textures and sprites: texels read back exactly, image files arrive with row
// 0 at the bottom, sprite files share their texture through the asset cache,
// and polyline points are kept as set.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "draw_fixture.h"
#include "engine/draw/color_bytes.h"
#include "engine/draw/renderer.h"
#include "platform/asset.h"
#include "platform/kind.h"
#include "platform/polyline.h"
#include "platform/scene.h"
#include "platform/sprite_renderer.h"
#include "platform/texture.h"

namespace ft::drawtest {
namespace {

// Whole pictures taken by swapping buffers: the texture holds them in both
// copies, the caller gets the old bytes back, rows written and not applied
// before are overwritten by the exchange, and buffers of the wrong size
// change nothing.
TEST(DrawTexture, ExchangedBytesBecomeBothCopies) {
    Texture t(4, 3);
    // An applied red texel makes the old uploaded bytes differ from the fill of 7, so the check on
    // `before` can tell the two apart.
    t.setPixel(1, 1, {1.0f, 0.0f, 0.0f, 1.0f});
    t.apply();
    const std::vector<std::uint8_t> before = t.uploadedBytes();
    t.setPixel(2, 2, {0.0f, 1.0f, 0.0f, 1.0f});  // not applied
    std::vector<std::uint8_t> cpu(4 * 3 * 4, 7);
    std::vector<std::uint8_t> uploaded(4 * 3 * 4, 7);
    const std::uint64_t version = t.version();
    t.exchangeBytes(cpu, uploaded);
    // as_const picks the read-only overload. The writable one makes the texture treat every row as
    // possibly changed, which would disturb the later check that nothing is pending.
    EXPECT_EQ(std::as_const(t).cpuBytes(), std::vector<std::uint8_t>(48, 7));
    EXPECT_EQ(t.uploadedBytes(), std::vector<std::uint8_t>(48, 7));
    EXPECT_EQ(uploaded, before);
    EXPECT_EQ(cpu.size(), 48u);
    EXPECT_GT(t.version(), version);
    // The green texel set before the exchange must not come back here: its pending row was dropped
    // along with the old bytes.
    t.apply();  // nothing pending
    EXPECT_EQ(t.uploadedBytes(), std::vector<std::uint8_t>(48, 7));

    // The right size is 48 bytes for each buffer. The pairs get the first wrong, then the second,
    // then both while equal to each other, so comparing the two sizes alone would not be enough.
    for (const auto& [a, b] : {std::pair{47, 48}, std::pair{48, 49}, std::pair{0, 0}}) {
        std::vector<std::uint8_t> x(static_cast<std::size_t>(a), 1);
        std::vector<std::uint8_t> y(static_cast<std::size_t>(b), 1);
        const std::uint64_t kept = t.version();
        EXPECT_THROW(t.exchangeBytes(x, y), std::invalid_argument) << a << ", " << b;
        EXPECT_EQ(t.version(), kept);
        EXPECT_EQ(t.uploadedBytes(), std::vector<std::uint8_t>(48, 7));
    }
}

// A whole drawn picture (a video's frame) taken by swap or copy becomes both
// copies in one buffer: rows written and not applied before are dropped, a
// write after it stays off the uploaded copy until apply(), the old buffer
// comes back by swap, and a buffer of the wrong size changes nothing.
TEST(DrawTexture, DrawnPicturesBecomeBothCopiesInOneBuffer) {
    for (const bool bySwap : {true, false}) {
        SCOPED_TRACE(bySwap ? "swapped" : "copied");
        Texture t(2, 2);
        t.setPixel(0, 0, {1.0f, 0.0f, 0.0f, 1.0f});
        t.apply();
        t.setPixel(1, 1, {0.0f, 1.0f, 0.0f, 1.0f});  // not applied
        const std::vector<std::uint8_t> before = t.uploadedBytes();
        std::vector<std::uint8_t> picture(16, 9);
        const std::uint64_t version = t.version();
        if (bySwap) {
            t.exchangeDrawnBytes(picture);
            EXPECT_EQ(picture, before);
        } else {
            t.setDrawnBytes(picture);
        }
        EXPECT_GT(t.version(), version);
        int low = 0;
        int high = 0;
        ASSERT_TRUE(t.changedRowsSince(version, low, high));
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, 2);
        t.apply();
        EXPECT_EQ(t.uploadedBytes(), std::vector<std::uint8_t>(16, 9));
        EXPECT_EQ(std::as_const(t).cpuBytes(), std::vector<std::uint8_t>(16, 9));
        t.setPixel(1, 0, {1.0f, 1.0f, 1.0f, 1.0f});
        EXPECT_EQ(t.uploadedBytes(), std::vector<std::uint8_t>(16, 9));
        t.apply();
        EXPECT_EQ(t.getPixel(1, 0), (Color{1.0f, 1.0f, 1.0f, 1.0f}));
        EXPECT_EQ(t.uploadedBytes(), std::as_const(t).cpuBytes());
        std::vector<std::uint8_t> wrong(15, 1);
        const std::uint64_t kept = t.version();
        EXPECT_THROW(t.exchangeDrawnBytes(wrong), std::invalid_argument);
        EXPECT_THROW(t.setDrawnBytes(wrong), std::invalid_argument);
        EXPECT_EQ(t.version(), kept);
        EXPECT_EQ(wrong.size(), 15u);
    }
}

TEST(DrawTexture, EveryEightBitValueRoundTripsInEachChannel) {
    // Each row puts the 256 values in different channels. Row 2 has alpha 0 with red and blue set,
    // so colour must survive under full transparency.
    Texture t(256, 4);
    std::vector<Color> pixels(256 * 4);
    for (int x = 0; x < 256; ++x) {
        const float v = static_cast<float>(x) / 255.0f;
        const float w = static_cast<float>(255 - x) / 255.0f;
        pixels[x] = {v, 0.0f, 0.0f, 1.0f};
        pixels[256 + x] = {0.0f, v, 0.0f, w};
        pixels[512 + x] = {w, 0.0f, v, 0.0f};
        pixels[768 + x] = {v, v, v, v};
    }
    t.setPixels(pixels);
    // Exact float equality holds because each input is a whole number over 255, and reading back
    // divides the same byte by 255.
    EXPECT_EQ(t.getPixels(), pixels);
    for (int x : {0, 1, 127, 128, 254, 255}) {
        for (int y = 0; y < 4; ++y) {
            EXPECT_EQ(t.getPixel(x, y), pixels[y * 256 + x]) << x << "," << y;
        }
    }
    // setPixel agrees with setPixels, and clamps like it.
    t.setPixel(3, 2, {2.0f, -1.0f, 0.5f, NAN});
    // 2 clamps to 1, -1 to 0, and 0.5 * 255 = 127.5 rounds up to 128. NaN becomes 0, though it
    // compares false with both limits.
    EXPECT_EQ(t.getPixel(3, 2), (Color{1.0f, 0.0f, 128.0f / 255.0f, 0.0f}));
}

TEST(DrawTexture, ChannelsRoundLikeLroundAtEveryHalfAndAroundIt) {
    // Each byte's value and the halves between bytes, and the floats a few
    // steps either side of them, where a rounding shortcut would slip.
    for (int k = 0; k <= 510; ++k) {
        float c = static_cast<float>(k) / 510.0f;
        // Eight floats down, then sixteen tested going up, covers eight below the value, the value
        // itself and seven above. At k = 0 the walk down stays at 0; at k = 510 the walk up passes
        // 1 and tests the clamp.
        for (int step = 0; step < 8; ++step) {
            c = std::nextafter(c, 0.0f);
        }
        for (int step = 0; step < 16; ++step, c = std::nextafter(c, 2.0f)) {
            // The ends are settled before lround, so the expected value stays within 0 to 255 for
            // inputs just above 1.
            const long want = c <= 0.0f ? 0 : c >= 1.0f ? 255 : std::lround(c * 255.0f);
            ASSERT_EQ(engine::channelToByte(c), want) << c;
        }
    }
}

TEST(DrawTexture, ApplyTellsWhichRowsChanged) {
    Texture t(4, 10);
    std::uint64_t seen = t.version();
    int low = -1;
    int high = -1;
    // Asks for the rows changed since the last call, then moves `seen` on, so each check covers
    // only the applies made in between. The range is half open, low to high - 1, and low == high
    // means no rows.
    auto changed = [&] {
        const bool known = t.changedRowsSince(seen, low, high);
        seen = t.version();
        return known;
    };
    t.setPixel(1, 6, {1, 0, 0, 1});
    t.setPixel(2, 3, {1, 0, 0, 1});
    t.apply();
    ASSERT_TRUE(changed());
    // Rows 3 and 6 were written, and the answer is the single span 3 to 7, which takes in the
    // untouched rows 4 and 5.
    EXPECT_EQ(low, 3);
    EXPECT_EQ(high, 7);
    // The same colours again: nothing to upload.
    std::vector<Color> same = t.getPixels();
    t.setPixels(same);
    t.apply();
    ASSERT_TRUE(changed());
    EXPECT_EQ(low, high);
    // Element 9 * 4 is the first texel of the last row. A row is 4 texels of 4 bytes, so its blue
    // byte is at 9 * 16 + 2.
    same[9 * 4] = {0, 0, 1, 1};
    t.setPixels(same);
    t.apply();
    ASSERT_TRUE(changed());
    EXPECT_EQ(low, 9);
    EXPECT_EQ(high, 10);
    EXPECT_EQ(t.uploadedBytes()[9 * 16 + 2], 255);
    // Rows set as bytes: of rows 2..7 only those whose bytes differ (4 and 6).
    std::vector<std::uint8_t> rows(std::as_const(t).cpuBytes().begin() + 2 * 16,
                                   std::as_const(t).cpuBytes().begin() + 8 * 16);
    // The buffer starts at row 2, so row 4 begins at byte 32 of it. Offset 5 is the green of the
    // row's second texel, and offset 15 below is the alpha of its last.
    rows[(4 - 2) * 16 + 5] = 9;
    rows[(6 - 2) * 16 + 15] = 200;
    t.setRows(2, 6, rows.data());
    t.apply();
    ASSERT_TRUE(changed());
    EXPECT_EQ(low, 4);
    EXPECT_EQ(high, 7);
    EXPECT_EQ(t.uploadedBytes()[4 * 16 + 5], 9);
    EXPECT_EQ(t.uploadedBytes()[6 * 16 + 15], 200);
    t.setRows(2, 6, rows.data());
    t.apply();
    ASSERT_TRUE(changed());
    EXPECT_EQ(low, high) << "the same bytes again";
    // Writable bytes may change anywhere.
    t.cpuBytes()[0] = 7;
    t.apply();
    ASSERT_TRUE(changed());
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 10);
    EXPECT_EQ(t.uploadedBytes(), std::as_const(t).cpuBytes());
    // Two applies are one union; a consumer too far behind uploads it all.
    t.setPixel(0, 1, {});
    t.apply();
    t.setPixel(0, 5, {1, 1, 1, 1});
    t.apply();
    // `seen` dates from before both applies, so rows 1 and 5 come back as one span, 1 to 6.
    ASSERT_TRUE(changed());
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 6);
    // Applies that change nothing still use up the history, so after twenty of them the texture
    // can no longer say which rows differ.
    for (int i = 0; i < 20; ++i) {
        t.apply();
    }
    EXPECT_FALSE(changed());
    // The failed call above still moved `seen` to the current version, so this one is answered,
    // with an empty range.
    EXPECT_TRUE(changed()) << "up to date again";
    EXPECT_EQ(low, high);
}

TEST(DrawTexture, LargePicturesConvertTheSameOnManyThreads) {
    // Large enough to be shared out to the worker pool.
    const int w = 300;
    const int h = 301;
    Texture t(w, h);
    std::vector<Color> pixels(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The pattern repeats every 1021 texels, which is not a multiple of the 300 texel width,
        // so neighbouring rows differ and a block written to the wrong row would show.
        const float v = static_cast<float>(i % 1021) / 1020.0f;
        pixels[i] = {v, 1.0f - v, v * 0.5f, 1.0f};
    }
    t.setPixels(pixels);
    t.apply();
    std::vector<Color> back;
    t.getPixels(back);
    ASSERT_EQ(back.size(), pixels.size());
    // Steps of 997 sample 91 of the 90300 texels, spread over the whole height.
    for (std::size_t i = 0; i < pixels.size(); i += 997) {
        ASSERT_EQ(t.cpuBytes()[i * 4], engine::channelToByte(pixels[i].r)) << i;
        ASSERT_EQ(back[i].g, engine::byteToChannel(engine::channelToByte(pixels[i].g))) << i;
    }
}

TEST(DrawTexture, TexelIsRowMajorFromTheBottomLeft) {
    Texture t(3, 2);
    t.setPixel(2, 1, {1.0f, 0.0f, 0.0f, 1.0f});
    const auto& bytes = t.cpuBytes();
    // Element y * width + x: (2, 1) is the sixth texel.
    EXPECT_EQ(bytes[5 * 4], 255);
    EXPECT_EQ(bytes[5 * 4 + 3], 255);
    EXPECT_EQ(t.getPixels()[5], (Color{1.0f, 0.0f, 0.0f, 1.0f}));
}

TEST(DrawTexture, ApplyCopiesToTheUploadedCopyAndBumpsTheVersion) {
    Texture t(2, 2);
    const auto before = t.version();
    t.setPixel(0, 0, {1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(t.uploadedBytes()[0], 0) << "drawing must not see unapplied texels";
    t.apply();
    EXPECT_EQ(t.uploadedBytes()[0], 255);
    EXPECT_GT(t.version(), before);
}

TEST(DrawTexture, RefusesReadsAndWritesOutsideAndWrongSizes) {
    Texture t(4, 3);
    // Valid texels are x 0 to 3 and y 0 to 2; each pair lies just past an edge or corner.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {4, 3}}) {
        EXPECT_THROW(t.getPixel(x, y), std::out_of_range) << x << "," << y;
        EXPECT_THROW(t.setPixel(x, y, {}), std::out_of_range) << x << "," << y;
    }
    EXPECT_THROW(t.setPixels(std::vector<Color>(11)), std::invalid_argument);
    EXPECT_THROW(t.setPixels(std::vector<Color>(13)), std::invalid_argument);
    // Four rows of data, one more than the texture has, so the buffer is long enough for each
    // count tried and only the row range is at fault.
    const std::vector<std::uint8_t> rows(4 * 4 * 4);
    for (auto [first, count] : {std::pair{-1, 1}, {0, 4}, {3, 1}, {2, 2}, {1, -1}}) {
        EXPECT_THROW(t.setRows(first, count, rows.data()), std::out_of_range)
            << first << "," << count;
    }
    // An empty range may start at the end, row 3 of 3, while {3, 1} above may not.
    t.setRows(3, 0, rows.data());
    t.setRows(0, 3, rows.data());
    EXPECT_THROW(Texture(-1, 4), std::invalid_argument);
    // Zero is a legal size and gives a texture without texels; only a negative size is refused.
    Texture empty(0, 0);
    EXPECT_TRUE(empty.getPixels().empty());
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the tests that need the fixture's
// folder and engine have a name of their own.
class DrawTextureFiles : public DrawTest {};

TEST_F(DrawTextureFiles, PngRowZeroIsTheBottomRowOfTheImage) {
    // Image rows from the top: red, green, blue.
    writePng(dir() / "art" / "stripes.png", 2, 3, [](int, int row) {
        return row == 0 ? Color{1, 0, 0, 1} : row == 1 ? Color{0, 1, 0, 1} : Color{0, 0, 1, 1};
    });
    engine();
    Ref<Texture> t = assets::load<Texture>("art/stripes.png");
    ASSERT_EQ(t->width(), 2);
    ASSERT_EQ(t->height(), 3);
    // Image row r of 3 lands at y = 2 - r, so the blue bottom row is y 0 and the red top row is y
    // 2.
    EXPECT_EQ(t->getPixel(1, 0), (Color{0, 0, 1, 1}));
    EXPECT_EQ(t->getPixel(1, 1), (Color{0, 1, 0, 1}));
    EXPECT_EQ(t->getPixel(0, 2), (Color{1, 0, 0, 1}));
    EXPECT_EQ(t->uploadedBytes(), t->cpuBytes()) << "a loaded texture is drawable at once";
}

// A loaded picture keeps one buffer for both copies until its CPU copy is
// written: each way of writing it then leaves the uploaded copy as it was
// until apply(), as for any texture.
TEST_F(DrawTextureFiles, LoadedPicturesGetACpuCopyOfTheirOwnWhenWritten) {
    writePng(dir() / "art" / "grey.png", 4, 2, [](int, int) { return Color{0.5f, 0.5f, 0.5f, 1}; });
    engine();
    const Color white{1, 1, 1, 1};
    const std::vector<std::uint8_t> whiteRow(4 * 4, 255);
    struct Case {
        const char* how;
        std::function<void(Texture&)> write;
    };
    const Case cases[] = {
        {"setPixel", [&](Texture& t) { t.setPixel(1, 1, white); }},
        {"setPixels",
         [&](Texture& t) {
             std::vector<Color> all = t.getPixels();
             all[5] = white;
             t.setPixels(all);
         }},
        {"setRows", [&](Texture& t) { t.setRows(1, 1, whiteRow.data()); }},
        {"cpuBytes", [&](Texture& t) { std::fill_n(t.cpuBytes().begin() + 20, 4, 255); }},
    };
    for (const Case& c : cases) {
        auto loaded = Texture::loadFile(dir() / "art" / "grey.png");
        Texture& t = *loaded;
        const std::vector<std::uint8_t> before = t.uploadedBytes();
        // Marking rows without writing them copies nothing and breaks nothing.
        t.markRowsChanged(0, 2);
        t.apply();
        EXPECT_EQ(t.uploadedBytes(), before) << c.how;
        c.write(t);
        EXPECT_EQ(t.getPixel(1, 1), white) << c.how;
        EXPECT_EQ(t.uploadedBytes(), before) << c.how << ": drawn before apply()";
        t.apply();
        EXPECT_EQ(t.uploadedBytes(), t.cpuBytes()) << c.how;
        EXPECT_NE(t.uploadedBytes(), before) << c.how;
        EXPECT_EQ(t.getPixel(0, 0), t.getPixel(3, 0)) << c.how;
    }
    // Exchanged bytes still hand the caller buffers of the picture's size.
    auto loaded = Texture::loadFile(dir() / "art" / "grey.png");
    std::vector<std::uint8_t> cpu(4 * 2 * 4, 7);
    std::vector<std::uint8_t> uploaded(4 * 2 * 4, 9);
    loaded->exchangeBytes(cpu, uploaded);
    EXPECT_EQ(cpu.size(), 4u * 2 * 4);
    EXPECT_EQ(loaded->cpuBytes()[0], 7);
    EXPECT_EQ(loaded->uploadedBytes()[0], 9);
}

TEST_F(DrawTextureFiles, ImageSpriteCoversItsTextureAndSharesIt) {
    writePng(dir() / "art" / "dot.png", 50, 20, [](int, int) { return Color{1, 1, 1, 1}; });
    engine();
    Ref<Sprite> s = assets::load<Sprite>("art/dot.png");
    EXPECT_EQ(s->rect(), (Rect{0, 0, 50, 20}));
    EXPECT_EQ(s->pivot(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(s->pixelsPerUnit(), 100.0f);
    // Extents are half the size in units: 50 / 100 / 2 = 0.25 and 20 / 100 / 2 = 0.1.
    EXPECT_EQ(s->boundsExtents(), (Vec2{0.25f, 0.1f}));
    // Addresses are compared, not contents: a second load of the same path has to give the very
    // same texture object.
    EXPECT_EQ(&s->texture(), &*assets::load<Texture>("art/dot.png"));
}

TEST_F(DrawTextureFiles, SpriteFileNamesItsTextureRectPivotAndScale) {
    writePng(dir() / "art" / "sheet.png", 64, 32, [](int, int) { return Color{0, 0, 1, 1}; });
    writeText(dir() / "art" / "leaf.sprite.json",
              R"({"texture": "art/sheet.png", "rect": [32, 0, 32, 16], "pivot": [0, 1],
                  "pixelsPerUnit": 16})");
    engine();
    Ref<Sprite> s = assets::load<Sprite>("art/leaf.sprite.json");
    EXPECT_EQ(s->rect(), (Rect{32, 0, 32, 16}));
    EXPECT_EQ(s->pivot(), (Vec2{0.0f, 1.0f}));
    // 32x16 texels at 16 per unit is 2x1 units, halved. The corner pivot does not change the
    // extents.
    EXPECT_EQ(s->boundsExtents(), (Vec2{1.0f, 0.5f}));
    EXPECT_EQ(&s->texture(), &*assets::load<Texture>("art/sheet.png"));
}

TEST_F(DrawTextureFiles, BadSpriteFilesAreAssetErrors) {
    writePng(dir() / "art" / "sheet.png", 8, 8, [](int, int) { return Color{0, 0, 1, 1}; });
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "{"},
        {"no texture", R"({"rect": [0, 0, 8, 8]})"},
        {"missing texture", R"({"texture": "art/none.png"})"},
        {"texture outside content", R"({"texture": "../sheet.png"})"},
        {"rect too large", R"({"texture": "art/sheet.png", "rect": [4, 0, 8, 8]})"},
        {"rect of three", R"({"texture": "art/sheet.png", "rect": [0, 0, 8]})"},
        {"text pivot", R"({"texture": "art/sheet.png", "pivot": ["a", 0]})"},
        {"zero scale", R"({"texture": "art/sheet.png", "pixelsPerUnit": 0})"},
    };
    int n = 0;
    for (const auto& [what, text] : cases) {
        const std::string path = "art/bad" + std::to_string(n++) + ".sprite.json";
        writeText(dir() / path, text);
        engine();
        EXPECT_THROW(assets::load<Sprite>(path), AssetError) << what;
    }
    // The texture a file names is outside input too: quoted short, on one line.
    for (const std::string& texture :
         {std::string(100000, 'x'), "art/" + std::string(3000, 'y') + ".png",
          std::string(500, '\x1b')}) {
        const std::string path = "art/bad" + std::to_string(n++) + ".sprite.json";
        writeText(dir() / path, nlohmann::json{{"texture", texture}}.dump());
        try {
            assets::load<Sprite>(path);
            ADD_FAILURE() << "accepted";
        } catch (const AssetError& e) {
            const std::string message = e.what();
            EXPECT_LT(message.size(), 300u) << message.substr(0, 400);
            EXPECT_EQ(message.find('\x1b'), std::string::npos);
        }
    }
}

TEST_F(DrawTextureFiles, MadeTexturesAreZeroAndLiveAsLongAsTheirScene) {
    engine();
    Scene& scene = scenes::create("DrawTextureOwner");
    Ref<Texture> t = Texture::create(scene, 3, 2);
    Ref<Sprite> s = Sprite::create(scene, t, {0, 0, 3, 2}, {0.5f, 0.5f}, 10.0f);
    for (const Color& c : t->getPixels()) {
        EXPECT_EQ(c, Color{});
    }
    EXPECT_EQ(&s->texture(), t.get());
    // The rectangle is 4 texels wide on a texture of 3, and must lie wholly inside it.
    EXPECT_THROW(Sprite::create(scene, t, {0, 0, 4, 2}, {0.5f, 0.5f}, 10.0f),
                 std::invalid_argument);
    scenes::unload("DrawTextureOwner");
    // The checks come after a full frame has run. Holding a Ref does not keep the objects alive:
    // the scene owns them, and alive() reports that they are gone.
    engine().runFrame();
    EXPECT_FALSE(t.alive());
    EXPECT_FALSE(s.alive());
}

TEST_F(DrawTextureFiles, MaskCoversOnlyOpaqueTexelsOfItsPlacement) {
    engine();
    Scene& scene = scenes::create("DrawMaskCover");
    // 4x2 texels, 2 per unit: the mask is 2 x 1 units; only texel column 0
    // (the left half unit) is opaque.
    Ref<Texture> t = Texture::create(scene, 4, 2);
    t->setPixel(0, 0, {1, 1, 1, 1});
    t->setPixel(0, 1, {1, 1, 1, 1});
    t->setPixel(1, 1, {1, 1, 1, 0.1f});  // below the cutoff
    t->apply();
    GameObject& o = scene.createObject("mask");
    o.setPosition({10.0f, 0.0f, 0.0f});
    auto& mask = o.addComponent<SpriteMask>();
    mask.sprite = Sprite::create(scene, t, {0, 0, 4, 2}, {0.5f, 0.5f}, 2.0f);
    // The centre pivot sits at x = 10 and the mask is 2 units wide, so it spans x 9 to 11 and y
    // -0.5 to 0.5.
    EXPECT_EQ(mask.worldBounds(), (Rect{9.0f, -0.5f, 2.0f, 1.0f}));
    // The point is turned into a texel: (9.1 - 9) * 2 = 0.2 is column 0 and (0.4 + 0.5) * 2 = 1.8
    // is row 1.
    EXPECT_TRUE(mask.covers({9.1f, 0.4f}));
    EXPECT_TRUE(mask.covers({9.4f, -0.4f}));
    // Column 1, row 1: the texel with alpha 0.1, which is set but too faint to count.
    EXPECT_FALSE(mask.covers({9.6f, 0.4f}));
    EXPECT_FALSE(mask.covers({8.9f, 0.0f}));
    EXPECT_FALSE(mask.covers({9.1f, 0.6f}));
    // Mirrored: the opaque column is now on the right.
    o.setLocalScale({-1.0f, 1.0f, 1.0f});
    // The pivot is the centre, so mirroring leaves the bounds where they were and, despite the
    // negative scale, the width stays positive.
    EXPECT_EQ(mask.worldBounds(), (Rect{9.0f, -0.5f, 2.0f, 1.0f}));
    EXPECT_FALSE(mask.covers({9.1f, 0.0f}));
    // 10.9 is 0.9 right of the pivot, which the mirror turns into 0.9 left of it: (-0.9 + 1) * 2 =
    // 0.2, column 0 again.
    EXPECT_TRUE(mask.covers({10.9f, 0.0f}));
}

TEST(DrawPolyline, PointsReadBackAsSetAndRefuseBadIndices) {
    PolylineRenderer line;
    line.setPointCount(2);
    line.setPoint(1, {0.1f, -3.7f, 1e-7f});
    EXPECT_EQ(line.point(1), (Vec3{0.1f, -3.7f, 1e-7f}));
    // Growing keeps the points already set and fills the new ones with zero.
    line.setPointCount(4);
    EXPECT_EQ(line.point(1), (Vec3{0.1f, -3.7f, 1e-7f}));
    EXPECT_EQ(line.point(3), (Vec3{0, 0, 0}));
    // Shrinking leaves index 0 as the only valid one, so point 1, readable a moment ago, is now
    // refused. A bad index is out_of_range, a negative count invalid_argument.
    line.setPointCount(1);
    EXPECT_EQ(line.pointCount(), 1);
    EXPECT_THROW(line.point(1), std::out_of_range);
    EXPECT_THROW(line.setPoint(-1, {}), std::out_of_range);
    EXPECT_THROW(line.setPointCount(-1), std::invalid_argument);
}

}  // namespace
}  // namespace ft::drawtest
