// Drawing the interface onto SDL's software renderer over a plain surface:
// rectangles land where our y-up screen says, canvases and siblings stack in
// order, sprites are upright and tinted, labels sit by their alignment, and
// failures are logged once.
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/access.h"
#include "engine/ui/text_render.h"
#include "engine/ui/ui_draw.h"
#include "platform/texture.h"
#include "ui_fixture.h"

namespace ft::uitest {
namespace {

struct Rgba {
    int r, g, b, a;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

const Rgba kWhite{255, 255, 255, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};

class UiDraw : public UiFixture {
protected:
    UiDraw() { target(1280, 720); }
    ~UiDraw() override {
        engine::releaseInterfaceTextures(renderer_.get());
        renderer_.reset();
        surface_.reset();
    }

    void target(int width, int height) {
        if (renderer_) {
            engine::releaseInterfaceTextures(renderer_.get());
        }
        renderer_.reset();
        surface_.reset(
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
        ASSERT_NE(surface_, nullptr) << SDL_GetError();
        renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    }

    // Clears to white and draws the interface.
    void draw() {
        SDL_SetRenderDrawColor(renderer_.get(), 255, 255, 255, 255);
        SDL_RenderClear(renderer_.get());
        engine::drawInterface(renderer_.get(), surface_->w, surface_->h);
        SDL_RenderPresent(renderer_.get());
    }

    // The pixel at (x, y) of our screen: y counted up from the bottom.
    Rgba at(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) +
                          (surface_->h - 1 - y) * surface_->pitch;
        const std::uint8_t* p = row + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    Image& plain(GameObject& parent, const std::string& name, Vec2 corner, Vec2 size, Color c) {
        Image& image = box(parent, name, corner, size).addComponent<Image>();
        image.color = c;
        return image;
    }

    // A 2 x 2 texture: bottom row red, green; top row blue, white.
    Ref<Texture> quadrants() {
        Ref<Texture> t = Texture::create(scene(), 2, 2);
        t->setPixel(0, 0, {1, 0, 0, 1});
        t->setPixel(1, 0, {0, 1, 0, 1});
        t->setPixel(0, 1, {0, 0, 1, 1});
        t->setPixel(1, 1, {1, 1, 1, 1});
        t->apply();
        return t;
    }

    struct SurfaceFree {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    struct RendererFree {
        void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    };
    std::unique_ptr<SDL_Surface, SurfaceFree> surface_;
    std::unique_ptr<SDL_Renderer, RendererFree> renderer_;
};

TEST_F(UiDraw, RectanglesLandWhereOurYUpScreenPutsThem) {
    GameObject& root = canvas("Canvas");
    plain(root, "Red", {10.0f, 20.0f}, {30.0f, 40.0f}, {1, 0, 0, 1});
    engine().runFrame();
    draw();
    struct Case {
        int x, y;
        Rgba expected;
    };
    for (const Case& c : {Case{10, 20, kRed}, Case{39, 59, kRed}, Case{25, 40, kRed},
                          Case{9, 20, kWhite}, Case{10, 19, kWhite}, Case{40, 40, kWhite},
                          Case{25, 60, kWhite}, Case{25, 700, kWhite}}) {
        EXPECT_EQ(at(c.x, c.y), c.expected) << c.x << ", " << c.y;
    }
}

TEST_F(UiDraw, CanvasesStackBySortingOrderAndSiblingsByHierarchy) {
    GameObject& top = canvas("Top", 5);
    GameObject& bottom = canvas("Bottom", -1);
    plain(top, "Green", {0, 0}, {100, 100}, {0, 1, 0, 1});
    plain(bottom, "Red", {50, 0}, {100, 100}, {1, 0, 0, 1});
    GameObject& panel = box(bottom, "Panel", {0, 200}, {100, 100});
    panel.addComponent<Image>().color = {1, 0, 0, 1};
    plain(panel, "ChildBlue", {50, 0}, {100, 100}, {0, 0, 1, 1});
    plain(bottom, "LaterGreen", {100, 200}, {100, 100}, {0, 1, 0, 1});
    engine().runFrame();
    draw();
    EXPECT_EQ(at(75, 50), kGreen);  // the higher canvas, though made first
    EXPECT_EQ(at(125, 50), kRed);
    EXPECT_EQ(at(25, 250), kRed);  // the parent under its child
    EXPECT_EQ(at(75, 250), kBlue);
    EXPECT_EQ(at(125, 250), kGreen);  // a later sibling over the earlier one's child
}

TEST_F(UiDraw, TheStackFollowsCanvasesMadeReorderedAndSwitchedOffBetweenFrames) {
    // The interface keeps its lists from frame to frame: each change must
    // still show in the next frame's stack.
    GameObject& first = canvas("First", 0);
    plain(first, "Red", {0, 0}, {100, 100}, {1, 0, 0, 1});
    GameObject* second = nullptr;
    struct Step {
        const char* name;
        std::function<void()> change;
        Rgba shown;
    };
    const std::vector<Step> steps = {
        {"one canvas", [] {}, kRed},
        {"an equal canvas made later goes on top",
         [&] {
             second = &canvas("Second", 0);
             plain(*second, "Green", {0, 0}, {100, 100}, {0, 1, 0, 1});
         },
         kGreen},
        {"a raised sorting order", [&] { first.getComponent<Canvas>()->sortingOrder = 1; }, kRed},
        {"the top canvas's object switched off", [&] { first.setActive(false); }, kGreen},
        {"the top canvas switched off instead",
         [&] {
             first.setActive(true);
             first.getComponent<Canvas>()->setEnabled(false);
         },
         kGreen},
        {"the other canvas destroyed",
         [&] {
             first.getComponent<Canvas>()->setEnabled(true);
             second->destroy();
         },
         kRed},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        engine().runFrame();
        draw();
        EXPECT_EQ(at(50, 50), step.shown);
    }
}

TEST_F(UiDraw, SpritesAreUprightCroppedToTheirRectangleAndTinted) {
    GameObject& root = canvas("Canvas");
    Ref<Texture> texture = quadrants();
    Image& whole = plain(root, "Whole", {0, 0}, {100, 100}, {1, 1, 1, 1});
    whole.sprite = Sprite::create(scene(), texture, {0, 0, 2, 2}, {0.5f, 0.5f}, 100);
    Image& topRight = plain(root, "TopRight", {200, 0}, {50, 50}, {1, 1, 1, 1});
    topRight.sprite = Sprite::create(scene(), texture, {1, 1, 1, 1}, {0.5f, 0.5f}, 100);
    Image& tinted = plain(root, "Tinted", {300, 0}, {50, 50}, {1, 0, 0, 1});
    tinted.sprite = topRight.sprite;
    engine().runFrame();
    draw();
    EXPECT_EQ(at(10, 10), kRed);  // bottom-left texel at the bottom-left
    EXPECT_EQ(at(90, 10), kGreen);
    EXPECT_EQ(at(10, 90), kBlue);
    EXPECT_EQ(at(90, 90), kWhite);
    EXPECT_EQ(at(225, 25), kWhite);  // only the top-right texel
    EXPECT_EQ(at(325, 25), kRed);    // white tinted red

    // A texture changed and applied is drawn anew.
    texture->setPixel(1, 1, {0, 0, 1, 1});
    texture->apply();
    draw();
    EXPECT_EQ(at(225, 25), kBlue);
}

// The drawing keeps an upload of a picture, not the picture: the asset cache
// lets go of a texture nothing refers to, and an upload holding a Ref to it
// kept every picture the interface ever drew for the rest of the run.
TEST_F(UiDraw, DrawingAPictureDoesNotKeepItsTextureInUse) {
    GameObject& root = canvas("Canvas");
    Ref<Texture> texture = quadrants();
    Image& image = plain(root, "Picture", {0, 0}, {100, 100}, {1, 1, 1, 1});
    image.sprite = Sprite::create(scene(), texture, {0, 0, 2, 2}, {0.5f, 0.5f}, 100);
    engine().runFrame();
    const long held = TrackableAccess::refCount(*texture);
    for (int i = 0; i < 2; ++i) {  // uploaded, then drawn from its upload
        draw();
        EXPECT_EQ(at(10, 10), kRed);
        EXPECT_EQ(TrackableAccess::refCount(*texture), held);
    }
}

TEST_F(UiDraw, PressedButtonsAndSwitchedOffTogglesShowTheirState) {
    GameObject& root = canvas("Canvas");
    Ref<Texture> texture = quadrants();
    Image& face = plain(root, "Button", {0, 0}, {100, 100}, {1, 1, 1, 1});
    face.sprite = Sprite::create(scene(), texture, {0, 0, 1, 1}, {0.5f, 0.5f}, 100);  // red
    auto& b = face.gameObject().addComponent<Button>();
    b.pressedSprite = Sprite::create(scene(), texture, {1, 0, 1, 1}, {0.5f, 0.5f}, 100);  // green
    Image& check = plain(root, "Check", {200, 0}, {50, 50}, {0, 0, 1, 1});
    auto& toggle = check.gameObject().addComponent<Toggle>();
    toggle.graphic = Ref<Image>(&check);
    toggle.isOn = false;
    engine().runFrame();

    play({{0, {Act::Down, {50.0f, 50.0f}}}}, 1);
    draw();
    EXPECT_EQ(at(50, 50), kGreen);
    EXPECT_EQ(at(225, 25), kWhite);
    play({{0, {Act::Up, {500.0f, 500.0f}}}}, 1);
    toggle.setIsOn(true);
    draw();
    EXPECT_EQ(at(50, 50), kRed);
    EXPECT_EQ(at(225, 25), kBlue);
}

// The columns of a rectangle that hold dark (label) pixels: first and last.
std::pair<int, int> inkedColumns(const std::function<Rgba(int, int)>& pixel, int x0, int y0, int w,
                                 int h) {
    int first = -1;
    int last = -1;
    for (int x = x0; x < x0 + w; ++x) {
        for (int y = y0; y < y0 + h; ++y) {
            if (pixel(x, y).r < 128) {
                if (first < 0) {
                    first = x;
                }
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

TEST_F(UiDraw, LabelsSitInTheirRectangleByAlignmentCentredVertically) {
    GameObject& root = canvas("Canvas");
    struct Case {
        TextAlign align;
        const char* text;
    };
    const std::vector<Case> cases = {
        {TextAlign::Left, "Hello"}, {TextAlign::Center, "สวัสดี"}, {TextAlign::Right, "你好"}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto& label = box(root, cases[i].text, {100.0f, 100.0f + 100.0f * static_cast<float>(i)},
                          {400.0f, 80.0f})
                          .addComponent<Text>();
        label.text = cases[i].text;
        label.alignment = static_cast<int>(cases[i].align);
    }
    engine().runFrame();
    draw();
    auto pixel = [this](int x, int y) { return at(x, y); };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].text);
        const int y0 = 100 + 100 * static_cast<int>(i);
        const auto [first, last] = inkedColumns(pixel, 0, y0, 1280, 80);
        ASSERT_GE(first, 0) << "nothing drawn";
        switch (cases[i].align) {
            case TextAlign::Left:
                EXPECT_LE(first, 100 + 8);
                EXPECT_GE(first, 100);
                break;
            case TextAlign::Center:
                EXPECT_NEAR((first + last) / 2.0, 300.0, 6.0);
                break;
            case TextAlign::Right:
                EXPECT_GE(last, 500 - 8);
                EXPECT_LT(last, 500);
                break;
        }
        // Centred vertically: ink both above and below the middle row of the rectangle.
        const auto above = inkedColumns(pixel, 0, y0 + 40, 1280, 40).first;
        const auto below = inkedColumns(pixel, 0, y0, 1280, 40).first;
        EXPECT_GE(above, 0);
        EXPECT_GE(below, 0);
        // Nothing outside the rectangle's rows.
        EXPECT_EQ(inkedColumns(pixel, 0, y0 + 80, 1280, 20).first, -1);
    }
}

// Text under a scaled canvas is rendered at the size it is shown, not
// blown up: twice the scale, twice the ink, in the same place.
TEST_F(UiDraw, LabelsUnderAScaledCanvasAreRenderedAtTheirShownSize) {
    GameObject& root = canvas("Canvas");
    auto& c = *root.getComponent<Canvas>();
    GameObject& box = scene().createObject("Label", &root);
    auto& t = box.addComponent<RectTransform>();
    t.sizeDelta = {300, 60};  // centred on the screen
    auto& label = box.addComponent<Text>();
    label.text = "Hello";
    label.fontSize = 24;
    engine().runFrame();
    auto pixel = [this](int x, int y) { return at(x, y); };
    auto inkedRows = [this] {
        int low = -1;
        int high = -1;
        for (int y = 0; y < 720; ++y) {
            for (int x = 0; x < 1280; ++x) {
                if (at(x, y).r < 128) {
                    low = low < 0 ? y : low;
                    high = y;
                    break;
                }
            }
        }
        return high - low;
    };
    draw();
    const auto [first1, last1] = inkedColumns(pixel, 0, 0, 1280, 720);
    const int height1 = inkedRows();
    c.referenceResolution = {640, 360};
    draw();
    const auto [first2, last2] = inkedColumns(pixel, 0, 0, 1280, 720);
    const int height2 = inkedRows();
    ASSERT_GT(last1 - first1, 0);
    EXPECT_NEAR(static_cast<double>(last2 - first2) / (last1 - first1), 2.0, 0.12);
    EXPECT_NEAR(static_cast<double>(height2) / height1, 2.0, 0.2);
    EXPECT_NEAR((first2 + last2) / 2.0, 640.0, 6.0) << "still centred";
}

// A label whose text changes is drawn with its new text whether its texture
// keeps its size (filled in place) or not (made again): the frame is the one
// a renderer drawing the label for the first time gives.
TEST_F(UiDraw, ALabelWhoseTextChangesIsDrawnAsANewOneWouldBe) {
    GameObject& root = canvas("Canvas");
    auto& label = box(root, "Clock", {100, 100}, {900, 120}).addComponent<Text>();
    label.fontSize = 40;
    auto frame = [this] {
        draw();
        const auto* bytes = static_cast<const std::uint8_t*>(surface_->pixels);
        return std::vector<std::uint8_t>(bytes, bytes + surface_->h * surface_->pitch);
    };
    for (const char* text : {"00:00:08", "00:00:09", "00:00:10", "1", "00:00:11 and after",
                             "00:00:12", "เวลา 00:00:13"}) {
        SCOPED_TRACE(text);
        label.text = text;
        engine().runFrame();
        const std::vector<std::uint8_t> changed = frame();
        target(1280, 720);  // a renderer that never drew the label
        EXPECT_EQ(changed, frame());
    }
}

TEST_F(UiDraw, TheLayoutIsScaledToTheRenderersOutput) {
    GameObject& root = canvas("Canvas");
    plain(root, "Red", {200, 100}, {200, 100}, {1, 0, 0, 1});
    engine().runFrame();
    target(640, 360);
    draw();
    EXPECT_EQ(at(100, 50), kRed);
    EXPECT_EQ(at(199, 99), kRed);
    EXPECT_EQ(at(99, 50), kWhite);
    EXPECT_EQ(at(201, 50), kWhite);
}

TEST_F(UiDraw, AMissingFontIsLoggedOnceAndTheRestStillDraws) {
    engine::setFontLookup(engine(), [](const std::string&, const std::string&) {
        return std::optional<engine::FontFace>();
    });
    GameObject& root = canvas("Canvas");
    for (const char* text : {"ภาษาไทย", "ไทย", "English"}) {
        box(root, text, {0, 0}, {400, 80}).addComponent<Text>().text = text;
    }
    plain(root, "Red", {500, 0}, {50, 50}, {1, 0, 0, 1});
    engine().runFrame();
    for (int i = 0; i < 3; ++i) {
        draw();
    }
    EXPECT_EQ(at(525, 25), kRed);
    // One line per script that has no font, whatever the number of labels and frames.
    EXPECT_EQ(errors(), 2);
    EXPECT_EQ(errors("fonts-thai-tlwg"), 1);
    EXPECT_EQ(errors("no font for Latin"), 1);
}

}  // namespace
}  // namespace ft::uitest
