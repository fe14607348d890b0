// The frame as the player sees it, checked pixel by pixel on headless
// screenshots: placement and orientation, tint, draw order, sprite masks and
// dotted lines, and the screenshots the runner asks for.
//
// The screen is 160 x 120 pixels and the camera shows 16 x 12 world units
// around the origin: 10 pixels per unit, world (0, 0) at the screen centre.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "draw_fixture.h"
#include "engine/core/log_sink.h"
#include "engine/draw/renderer.h"
#include "platform/asset.h"
#include "platform/camera.h"
#include "platform/kind.h"
#include "platform/object.h"
#include "platform/polyline.h"
#include "platform/scene.h"
#include "platform/sprite_renderer.h"
#include "platform/texture.h"
#include "platform/time.h"

namespace ft::drawtest {

// Moves its object to x = frame number, so screenshots of different frames differ.
class DrawTestMover : public Component {
public:
    void onFrame() override {
        gameObject().setPosition({static_cast<float>(time::frameCount()) - 6.0f, 0.0f, 0.0f});
    }
};
FT_COMPONENT(DrawTestMover, "DrawTestMover") {}

namespace {

struct Rgb {
    int r, g, b;
};

constexpr Rgb kBackground{20, 30, 40};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};

// A PNG read back: pixels by world point (the pixel whose centre is nearest).
class Shot {
public:
    explicit Shot(const fs::path& file) {
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(IMG_Load(file.string().c_str()),
                                                                    SDL_FreeSurface);
        if (!loaded) {
            throw std::runtime_error("cannot read " + file.string());
        }
        surface_.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    Rgb pixel(int x, int row) const {
        const auto* p =
            static_cast<const std::uint8_t*>(surface_->pixels) + row * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    Rgb at(float worldX, float worldY) const {
        const int x = static_cast<int>(std::floor((worldX + 8.0f) * 10.0f));
        const int row = static_cast<int>(std::floor((6.0f - worldY) * 10.0f));
        return pixel(x, row);
    }

private:
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface_{nullptr, SDL_FreeSurface};
};

// Blending on the GPU may differ from exact arithmetic by a level or two.
::testing::AssertionResult near(Rgb got, Rgb want, int tolerance = 3) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r << ", "
           << want.g << ", " << want.b << ")";
}

// Run on the OpenGL renderer (the default) and on SDL's software renderer,
// the fallback, where masks are applied on the CPU.
class DrawRenderer : public DrawTest, public ::testing::WithParamInterface<const char*> {
protected:
    DrawRenderer() {
        if (const char* before = std::getenv("SDL_RENDER_DRIVER")) {
            savedDriver_ = before;
        }
        if (*GetParam()) {
            setenv("SDL_RENDER_DRIVER", GetParam(), 1);
        }
        engine();
        scene_ = &scenes::create("DrawRendererScene");
        GameObject& cam = scene_->createObject("Main Camera");
        cam.setPosition({0.0f, 0.0f, -10.0f});
        auto& camera = cam.addComponent<Camera>();
        camera.orthographicSize = 6.0f;
        camera.background = {kBackground.r / 255.0f, kBackground.g / 255.0f, kBackground.b / 255.0f,
                             1.0f};
    }

    // A w x h texel texture of one colour (or of `colour(x, y)`), 10 texels per unit.
    Ref<Sprite> sprite(int w, int h, const std::function<Color(int, int)>& colour) {
        Ref<Texture> t = Texture::create(*scene_, w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                t->setPixel(x, y, colour(x, y));
            }
        }
        t->apply();
        return Sprite::create(*scene_, t, {0, 0, static_cast<float>(w), static_cast<float>(h)},
                              {0.5f, 0.5f}, 10.0f);
    }
    Ref<Sprite> white(int w, int h) {
        return sprite(w, h, [](int, int) { return Color{1, 1, 1, 1}; });
    }

    SpriteRenderer& place(const std::string& name, Ref<Sprite> s, Vec3 at, Color tint,
                          int order = 0) {
        GameObject& o = scene_->createObject(name);
        o.setPosition(at);
        auto& r = o.addComponent<SpriteRenderer>();
        r.sprite = std::move(s);
        r.color = tint;
        r.sortingOrder = order;
        return r;
    }

    PolylineRenderer& line(std::vector<Vec3> points, float dash, float gap) {
        auto& l = scene_->createObject("line").addComponent<PolylineRenderer>();
        l.points = std::move(points);
        l.width = 0.4f;
        l.color = {1, 1, 0, 1};
        l.dashLength = dash;
        l.gapLength = gap;
        return l;
    }

    Shot shoot() {
        engine().runFrame();
        const fs::path file = dir() / "shot.png";
        if (!engine::saveScreenshot(engine(), file)) {
            throw std::runtime_error("no screenshot");
        }
        return Shot(file);
    }

    ~DrawRenderer() override {
        if (savedDriver_) {
            setenv("SDL_RENDER_DRIVER", savedDriver_->c_str(), 1);
        } else {
            unsetenv("SDL_RENDER_DRIVER");
        }
    }

    Scene* scene_ = nullptr;
    std::optional<std::string> savedDriver_;
};

INSTANTIATE_TEST_SUITE_P(Renderers, DrawRenderer, ::testing::Values("", "software"),
                         [](const auto& param) {
                             return std::string(*param.param ? param.param : "default");
                         });

TEST_P(DrawRenderer, ScreenshotIsTheScreenSizeWithTheBackgroundAndSpritesInPlace) {
    // Texture rows: bottom half red, top half green; mirrored copy on the right.
    auto halves = sprite(20, 20, [](int, int y) {
        return y < 10 ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1};
    });
    place("upright", halves, {-4.0f, 2.0f, 0.0f}, {1, 1, 1, 1});
    place("upsideDown", halves, {4.0f, 2.0f, 0.0f}, {1, 1, 1, 1})
        .gameObject()
        .setLocalScale({1.0f, -1.0f, 1.0f});
    // A wide sprite scaled by its object: 2 x 1 units becomes 4 x 1.
    place("wide", white(20, 10), {0.0f, -3.0f, 0.0f}, {0, 0, 1, 1})
        .gameObject()
        .setLocalScale({2.0f, 1.0f, 1.0f});
    const Shot shot = shoot();
    ASSERT_EQ(shot.width(), 160);
    ASSERT_EQ(shot.height(), 120);
    EXPECT_TRUE(near(shot.at(7.9f, 5.9f), kBackground));
    EXPECT_TRUE(near(shot.at(-4.0f, 1.5f), kRed)) << "row 0 is the bottom of the sprite";
    EXPECT_TRUE(near(shot.at(-4.0f, 2.5f), kGreen));
    EXPECT_TRUE(near(shot.at(4.0f, 1.5f), kGreen)) << "a negative y scale mirrors";
    EXPECT_TRUE(near(shot.at(4.0f, 2.5f), kRed));
    EXPECT_TRUE(near(shot.at(-4.0f, 3.1f), kBackground)) << "1 unit tall at 10 texels per unit";
    EXPECT_TRUE(near(shot.at(-1.9f, -3.0f), kBlue));
    EXPECT_TRUE(near(shot.at(1.9f, -3.0f), kBlue));
    EXPECT_TRUE(near(shot.at(2.1f, -3.0f), kBackground));
    EXPECT_TRUE(near(shot.at(0.0f, -3.6f), kBackground));
}

// A picture read from a PNG file and only drawn lets its bytes go once the
// renderer holds its own copy, whole or halved, and is decoded again, the
// same bytes, when the renderer or anything else asks for it: a picture
// shown bigger than its halved copy, or read back. Once read back it keeps
// its bytes; one read back before it is drawn never lets them go.
TEST_P(DrawRenderer, APictureOnlyDrawnLetsItsBytesGoAndIsDecodedAgainTheSame) {
    // Left half red, right half blue; 100 texels per unit as read.
    const auto redBlue = [](int x, int) { return x < 20 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1}; };
    writePng(dir() / "art/whole.png", 40, 20, redBlue);
    writePng(dir() / "art/small.png", 40, 20, redBlue);
    writePng(dir() / "art/read.png", 40, 20, redBlue);
    const std::vector<std::uint8_t> decoded =
        Texture::loadFile(dir() / "art/whole.png")->uploadedBytes();
    Ref<Sprite> whole = assets::load<Sprite>("art/whole.png");
    Ref<Sprite> small = assets::load<Sprite>("art/small.png");
    Ref<Sprite> read = assets::load<Sprite>("art/read.png");
    ASSERT_EQ(read->texture().uploadedBytes(), decoded);  // read back before any draw
    // 4 x 2 units on the screen (40 x 20 pixels), and 0.4 x 0.2 (halved).
    place("whole", whole, {-4.0f, 3.0f, 0.0f}, {1, 1, 1, 1})
        .gameObject()
        .setLocalScale({10, 10, 1});
    SpriteRenderer& shrunk = place("small", small, {4.0f, 3.0f, 0.0f}, {1, 1, 1, 1});
    place("read", read, {0.0f, -3.0f, 0.0f}, {1, 1, 1, 1}).gameObject().setLocalScale({10, 10, 1});
    const Shot first = shoot();
    EXPECT_TRUE(whole->texture().bytesLetGo());
    EXPECT_TRUE(small->texture().bytesLetGo());
    EXPECT_FALSE(read->texture().bytesLetGo());
    EXPECT_TRUE(near(first.at(-5.0f, 3.0f), kRed));
    EXPECT_TRUE(near(first.at(-3.0f, 3.0f), kBlue));

    // Shown at its size now: the renderer needs the whole picture again.
    shrunk.gameObject().setLocalScale({10, 10, 1});
    const Shot bigger = shoot();
    EXPECT_TRUE(near(bigger.at(3.0f, 3.0f), kRed));
    EXPECT_TRUE(near(bigger.at(5.0f, 3.0f), kBlue));
    EXPECT_TRUE(small->texture().bytesLetGo()) << "let go again once uploaded";

    // Read back: the same bytes as the file's, kept from then on.
    EXPECT_EQ(whole->texture().uploadedBytes(), decoded);
    EXPECT_EQ(whole->texture().getPixel(30, 10), (Color{0, 0, 1, 1}));
    EXPECT_FALSE(whole->texture().bytesLetGo());
    const Shot again = shoot();
    EXPECT_FALSE(whole->texture().bytesLetGo());
    EXPECT_TRUE(near(again.at(-5.0f, 3.0f), kRed));
    EXPECT_TRUE(near(again.at(-3.0f, 3.0f), kBlue));
}

TEST_P(DrawRenderer, TintAndAlphaBlendOverWhatIsBelow) {
    place("below", white(40, 40), {0, 0, 0}, {0, 0, 1, 1});
    place("above", white(20, 20), {0, 0, 0}, {1, 1, 1, 0.5f}, 1);
    auto& hidden = place("hidden", white(20, 20), {-5, 0, 0}, {1, 0, 0, 1}, 2);
    hidden.setEnabled(false);
    const Shot shot = shoot();
    EXPECT_TRUE(near(shot.at(0.0f, 0.0f), {128, 128, 255}));
    EXPECT_TRUE(near(shot.at(1.5f, 0.0f), kBlue));
    EXPECT_TRUE(near(shot.at(-5.0f, 0.0f), kBackground)) << "a disabled renderer is not drawn";
}

TEST_P(DrawRenderer, DrawOrderIsSortingOrderThenFarToNearThenSceneOrder) {
    struct Case {
        const char* what;
        int orders[3];
        float zs[3];
        int winner;  // index of the sprite seen where all three overlap
    };
    const Case cases[] = {
        {"higher sorting order on top", {2, 0, 1}, {0, 0, 0}, 0},
        {"order beats depth", {0, 1, 0}, {0, 5, -5}, 1},
        {"nearer (smaller z) on top", {0, 0, 0}, {1, -2, 3}, 1},
        {"later in the scene on top", {3, 3, 3}, {0, 0, 0}, 2},
    };
    const Color tints[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    const Rgb seen[3] = {kRed, kGreen, kBlue};
    int n = 0;
    for (const Case& c : cases) {
        Scene& s = scenes::create("DrawOrder" + std::to_string(n++));
        // The camera stays in the fixture's scene; these join it.
        for (int i = 0; i < 3; ++i) {
            GameObject& o = s.createObject("sprite" + std::to_string(i));
            o.setPosition({0.0f, 0.0f, c.zs[i]});
            auto& r = o.addComponent<SpriteRenderer>();
            r.sprite = white(20, 20);
            r.color = tints[i];
            r.sortingOrder = c.orders[i];
        }
        const Shot shot = shoot();
        EXPECT_TRUE(near(shot.at(0.0f, 0.0f), seen[c.winner])) << c.what;
        scenes::unload(s.name());
    }
}

TEST_P(DrawRenderer, MasksRevealInsideRenderersWhereOpaqueAndOutsideOnesElsewhere) {
    // The mask's sprite is 6 x 4 units: opaque on its left third and in a
    // square hole-shaped patch at the right; faint (below the cutoff) between.
    auto maskSprite = sprite(60, 40, [](int x, int y) {
        if (x < 20 || (x >= 40 && x < 50 && y >= 10 && y < 30)) {
            return Color{1, 1, 1, 1};
        }
        return Color{1, 1, 1, 0.1f};
    });
    auto& mask = scene_->createObject("mask").addComponent<SpriteMask>();
    mask.sprite = maskSprite;
    mask.alphaCutoff = 0.5f;
    // Both pictures cover the mask and a margin of one unit around it.
    auto& inside = place("inside", white(80, 60), {0, 0, 0}, {1, 0, 0, 1}, 1);
    inside.maskInteraction = static_cast<int>(MaskInteraction::VisibleInside);
    auto& outside = place("outside", white(80, 60), {0, 0, 0}, {0, 0, 1, 1}, 2);
    outside.maskInteraction = static_cast<int>(MaskInteraction::VisibleOutside);
    const Shot shot = shoot();

    struct Probe {
        float x, y;
        Rgb want;
    };
    const Probe probes[] = {
        {-2.5f, 0.0f, kRed},        {-1.2f, 1.8f, kRed}, {-2.9f, -1.9f, kRed},  // left third
        {1.5f, 0.0f, kRed},         {1.1f, 0.9f, kRed},                         // the patch
        {0.0f, 0.0f, kBlue},        {2.5f, 0.0f, kBlue}, {1.5f, 1.5f, kBlue},   // faint parts
        {-3.5f, 0.0f, kBlue},       {0.0f, 2.5f, kBlue}, {3.8f, -2.8f, kBlue},  // around the mask
        {-4.5f, 0.0f, kBackground},  // beyond both pictures
    };
    for (const Probe& p : probes) {
        EXPECT_TRUE(near(shot.at(p.x, p.y), p.want)) << "at " << p.x << ", " << p.y;
    }

    // A disabled mask reveals nothing: inside renderers vanish, outside ones show whole.
    mask.setEnabled(false);
    const Shot unmasked = shoot();
    for (const Probe& p : probes) {
        EXPECT_TRUE(near(unmasked.at(p.x, p.y), p.x < -4.0f ? kBackground : kBlue))
            << "at " << p.x << ", " << p.y;
    }
}

TEST_P(DrawRenderer, RowsChangedBetweenFramesShowAndEarlierChangesStay) {
    // A blank mask over a red picture, stamped the way a rubbing stage does:
    // the whole colour array set, only a band of rows changed each time.
    auto maskSprite = sprite(60, 40, [](int, int) { return Color{0, 0, 0, 0}; });
    Texture& maskTexture = maskSprite->texture();
    auto& mask = scene_->createObject("mask").addComponent<SpriteMask>();
    mask.sprite = maskSprite;
    auto picture = white(60, 40);
    auto& inside = place("inside", picture, {0, 0, 0}, {1, 0, 0, 1});
    inside.maskInteraction = static_cast<int>(MaskInteraction::VisibleInside);
    // The centre of texel (x, y) of both, in world units.
    auto world = [](int x, int y) {
        return Vec2{-3.0f + (static_cast<float>(x) + 0.5f) / 10.0f,
                    -2.0f + (static_cast<float>(y) + 0.5f) / 10.0f};
    };
    EXPECT_TRUE(near(shoot().at(world(5, 5).x, world(5, 5).y), kBackground));

    std::vector<Color> working(60 * 40, Color{0, 0, 0, 0});
    auto stamp = [&](int x0, int y0) {
        for (int y = y0; y < y0 + 6; ++y) {
            for (int x = x0; x < x0 + 6; ++x) {
                working[y * 60 + x] = {0, 1, 0, 1};
            }
        }
        maskTexture.setPixels(working);
        maskTexture.apply();
    };
    stamp(3, 3);
    // The picture changes too: one row turns blue.
    picture->texture().setPixels(std::vector<Color>(60 * 40, Color{1, 1, 1, 1}));
    for (int x = 0; x < 60; ++x) {
        picture->texture().setPixel(x, 30, {0, 0, 1, 1});
    }
    picture->texture().apply();
    const Shot first = shoot();
    EXPECT_TRUE(near(first.at(world(5, 5).x, world(5, 5).y), kRed)) << "stamped";
    EXPECT_TRUE(near(first.at(world(20, 5).x, world(20, 5).y), kBackground)) << "not stamped";

    stamp(40, 28);
    const Shot second = shoot();
    EXPECT_TRUE(near(second.at(world(5, 5).x, world(5, 5).y), kRed)) << "the first stamp stays";
    EXPECT_TRUE(near(second.at(world(42, 30).x, world(42, 30).y), Rgb{0, 0, 0}))
        << "the second stamp shows the blue row, tinted red";
    EXPECT_TRUE(near(second.at(world(42, 32).x, world(42, 32).y), kRed));
    EXPECT_TRUE(near(second.at(world(30, 20).x, world(30, 20).y), kBackground));
}

TEST_P(DrawRenderer, DottedLinesLeaveGapsMeasuredAlongTheWholeLine) {
    // Dashes of 1 and gaps of 1; the line turns down at x = -5 half way
    // through its second dash, which carries on round the corner.
    line({{-7.5f, 4.0f, 0}, {-5.0f, 4.0f, 0}, {-5.0f, 0.0f, 0}}, 1.0f, 1.0f);
    line({{-2.0f, -2.0f, 0}, {6.0f, -2.0f, 0}}, 1.0f, 1.0f);
    line({{-2.0f, -4.0f, 0}, {6.0f, -4.0f, 0}}, 1.0f, 0.0f);
    const Shot shot = shoot();
    constexpr Rgb kYellow{255, 255, 0};
    for (int k = 0; k < 4; ++k) {
        const float dash = -1.5f + 2.0f * static_cast<float>(k);
        EXPECT_TRUE(near(shot.at(dash, -2.0f), kYellow)) << "dash " << k;
        EXPECT_TRUE(near(shot.at(dash + 1.0f, -2.0f), kBackground)) << "gap " << k;
        EXPECT_TRUE(near(shot.at(dash, -4.0f), kYellow)) << "solid " << k;
        EXPECT_TRUE(near(shot.at(dash + 1.0f, -4.0f), kYellow)) << "solid " << k;
    }
    EXPECT_TRUE(near(shot.at(0.0f, -2.25f), kBackground)) << "0.4 units wide";
    // Along the bent line: 0..1 dash (x -7.5..-6.5), 1..2 gap, 2..2.5 dash
    // to the corner, then down it 2.5..3 dash (y 4..3.5), 3..4 gap, 4..5 dash
    // (y 2.5..1.5), 5..6 gap.
    struct Probe {
        float x, y;
        Rgb want;
    };
    const Probe bent[] = {
        {-7.0f, 4.0f, kYellow},  {-6.0f, 4.0f, kBackground}, {-5.25f, 4.0f, kYellow},
        {-5.0f, 3.75f, kYellow}, {-5.0f, 3.1f, kBackground}, {-5.0f, 2.2f, kYellow},
        {-5.0f, 1.8f, kYellow},  {-5.0f, 1.2f, kBackground}, {-5.0f, 0.3f, kYellow},
    };
    for (const Probe& p : bent) {
        EXPECT_TRUE(near(shot.at(p.x, p.y), p.want)) << "at " << p.x << ", " << p.y;
    }
}

TEST_P(DrawRenderer, RequestedScreenshotsShowTheirFramesAndMissingOnesAreReported) {
    auto& r = place("mover", white(20, 20), {0, 0, 0}, {0, 1, 0, 1});
    r.gameObject().addComponent<DrawTestMover>();
    engine::requestScreenshotAt(engine(), 2, dir() / "two.png");
    engine::requestScreenshotAt(engine(), 8, dir() / "sub" / "eight.png");
    engine::requestScreenshotAt(engine(), 50, dir() / "never.png");
    engine::requestScreenshotAtExit(engine(), dir() / "exit.png");
    engine().runFrames(10);
    // The mover sits at x = frame - 6.
    const Shot two(dir() / "two.png");
    EXPECT_TRUE(near(two.at(-4.0f, 0.0f), kGreen));
    EXPECT_TRUE(near(two.at(2.0f, 0.0f), kBackground));
    const Shot eight(dir() / "sub" / "eight.png");
    EXPECT_TRUE(near(eight.at(2.0f, 0.0f), kGreen));
    EXPECT_FALSE(fs::exists(dir() / "exit.png")) << "the exit screenshot waits for the exit";

    engine::LogCapture log;
    EXPECT_FALSE(engine::finishScreenshots(engine()));
    EXPECT_EQ(log.count(log::Level::Error, "frame 50"), 1);
    const Shot exit(dir() / "exit.png");
    EXPECT_TRUE(near(exit.at(3.0f, 0.0f), kGreen)) << "frame 9 is the last";
    EXPECT_FALSE(fs::exists(dir() / "never.png"));
}

TEST_P(DrawRenderer, AScreenshotThatCannotBeWrittenIsAnErrorNotACrash) {
    writeText(dir() / "file", "not a folder");
    engine::LogCapture log;
    EXPECT_FALSE(engine::saveScreenshot(engine(), dir() / "file" / "shot.png"));
    EXPECT_GE(log.count(log::Level::Error, "screenshot"), 1);
}

TEST_P(DrawRenderer, ASpriteWhoseTextureIsGoneIsLoggedOnceAndSkipped) {
    Scene& temp = scenes::create("DrawGoneTexture");
    Ref<Texture> t = Texture::create(temp, 4, 4);
    auto& r = place("orphan", Sprite::create(*scene_, t, {0, 0, 4, 4}, {0.5f, 0.5f}, 1.0f),
                    {0, 0, 0}, {1, 1, 1, 1});
    scenes::unload("DrawGoneTexture");
    engine().runFrame();
    ASSERT_FALSE(t.alive());
    engine::LogCapture log;
    const Shot first = shoot();
    const Shot second = shoot();
    EXPECT_TRUE(near(second.at(0.0f, 0.0f), kBackground));
    EXPECT_EQ(log.count(log::Level::Error, r.gameObject().name()), 1);
}

}  // namespace
}  // namespace ft::drawtest
