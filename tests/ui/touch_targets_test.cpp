// Every shipped scene laid out at both ends of the range of screen shapes its
// variant serves and at the tablet and desktop sizes between, in the three
// languages. Each scene is loaded once and started (its strokes lay their
// paths), then measured at every size:
// - every screen but the menu and those that go on by themselves (count,
//   loading) has the way back, the same arrow in the same place;
// - each element a child presses (interface buttons and switches, the colour
//   pots) is at least a tenth of the screen's shorter side on each side and
//   stays clear of the kiosk's hold-to-leave corner (top-right);
// - every control, path point, target, swatch, piece, place and dot lies on
//   screen with a margin, and every picture and drawn text on screen;
// - no two controls or labels overlap (a label on its own button aside), and
//   no control or label covers a path point or anything the child rubs,
//   wipes or drags;
// - a label, control or picture on a panel, card or button drawn before it
//   stays within that picture's rim;
// - the text of every label is 4.5 times as light (or dark) as what it is
//   drawn on, 3 times for large text.
// The children's screens are walked again filled: one to twelve children,
// charts with runs, a long export path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "children/export_records.h"
#include "children/grownups_area.h"
#include "children/name_entry.h"
#include "colouring/darging.h"
#include "colouring/get_color.h"
#include "colouring/paint.h"
#include "engine/core/engine.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/text_render.h"
#include "flow/pop_in.h"
#include "language/change_language.h"
#include "platform/camera.h"
#include "platform/children.h"
#include "platform/history.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/polyline.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/texture.h"
#include "platform/ui.h"
#include "records/run_history.h"
#include "records/settings_keys.h"
#include "scratch/draw_by_collider.h"
#include "tests/support/log_text.h"
#include "tests/support/test_dir.h"

namespace ft {
namespace {

namespace fs = std::filesystem;

struct Size {
    int width, height;
};

struct Box {
    double x0, y0, x1, y1;  // screen pixels, origin bottom-left
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    double w() const { return x1 - x0; }
    double h() const { return y1 - y0; }
};

std::string show(const Box& b) {
    std::ostringstream out;
    out << "(" << b.x0 << ", " << b.y0 << ") to (" << b.x1 << ", " << b.y1 << ")";
    return out.str();
}

bool overlap(const Box& a, const Box& b) {
    constexpr double kSlack = 0.5;  // rounding of the layout
    return a.x0 < b.x1 - kSlack && b.x0 < a.x1 - kSlack && a.y0 < b.y1 - kSlack &&
           b.y0 < a.y1 - kSlack;
}

Box boxOf(const Rect& r) {
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

// Each variant serves a range of width-to-height ratios (flow/scene_shape.h):
// the 4:3 one from 1.3 to below 1.7, the 16:9 one from 1.7 to below 1.8, the
// 18:10 one from 1.8 up (20:9 phones the widest in use). Between the ends, the
// common tablet and desktop sizes.
const std::vector<Size> k4By3 = {{1300, 1000}, {1024, 768},  {1280, 800},
                                 {2048, 1536}, {2560, 1600}, {1690, 1000}};
const std::vector<Size> k16By9 = {
    {1700, 1000}, {1280, 720}, {1920, 1080}, {2560, 1440}, {1790, 1000}};
const std::vector<Size> k18By10 = {{1800, 1000}, {2000, 1000}, {2400, 1080}};

struct Group {
    const char* code;  // the shape code of the scenes, "" for those without one
    std::vector<Size> sizes;
};

std::vector<Size> everySize() {
    std::vector<Size> all = k4By3;
    all.insert(all.end(), k16By9.begin(), k16By9.end());
    all.insert(all.end(), k18By10.begin(), k18By10.end());
    return all;
}

const fs::path kContent = fs::path(FT_SOURCE_DIR) / "content";

std::vector<std::string> scenesOf(const std::string& code) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kContent / "scenes")) {
        const std::string stem = entry.path().stem().string();
        const auto dot = stem.find('.');
        // The drawing example shows the engine's drawing; no screen leads there.
        if (stem == "DrawingExample") {
            continue;
        }
        if (dot == std::string::npos ? code.empty() : stem.substr(dot + 1) == code) {
            names.push_back(stem);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool isUnder(const GameObject* object, const GameObject* ancestor) {
    for (const GameObject* o = object; o; o = o->parent()) {
        if (o == ancestor) {
            return true;
        }
    }
    return false;
}

const Canvas* canvasOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (const Canvas* c = o->getComponent<Canvas>()) {
            return c;
        }
    }
    return nullptr;
}

bool shown(const Component& c) {
    if (!c.enabled() || !c.gameObject().activeInHierarchy()) {
        return false;
    }
    const Canvas* canvas = canvasOf(c.gameObject());
    return !c.gameObject().getComponent<RectTransform>() || (canvas && canvas->enabled());
}

double luminance(Color c) {
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(Color a, Color b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a child can press, drag, rub or wipe in the world, or reach with the
// follower.
struct WorldThing {
    std::string what;
    Box box;
    bool pressed;  // a pot, pressed as a button is: finger-sized
};

class TouchTargets : public ::testing::TestWithParam<Group> {
protected:
    // With `data`, the settings live in that folder, so children can be added.
    explicit TouchTargets(const fs::path& data = {}) : engine_(config(data)) {}

    static engine::EngineConfig config(const fs::path& data) {
        engine::EngineConfig c;
        c.contentDir = kContent;
        c.dataDir = data;
        c.date = LocalDate{2021, 3, 5};
        c.settleBackgroundLoads = true;
        return c;
    }

    void load(const std::string& scene) {
        ASSERT_TRUE(engine_.sceneManager().loadNow(scene)) << test::logText(log_);
        engine_.runFrames(2);  // started: the strokes have laid their paths
    }

    // Every label follows the stored language, as after the language screen.
    void showLanguage(int language) {
        settings::setInt(records::kCurrentLanguage, language);
        for (language::ChangeLanguage* c : scenes::findAll<language::ChangeLanguage>()) {
            if (c->gameObject().activeInHierarchy()) {
                c->SelectLanguage();
            }
        }
        engine_.runFrame();  // the boards fill their rows
    }

    // Switches on the reward pictures (those that pop in) of the interface,
    // and lets them pop in; false when the scene has none.
    bool showRewards() {
        bool any = false;
        for (const auto& object : scenes::active()->objects()) {
            if (!object->getComponent<flow::PopIn>() || !object->getComponent<RectTransform>()) {
                continue;
            }
            for (GameObject* o = object.get(); o; o = o->parent()) {
                if (!o->activeSelf()) {
                    o->setActive(true);
                }
            }
            any = true;
        }
        if (any) {
            engine_.runFrames(45);  // the stars have popped in
        }
        return any;
    }

    // The box of a label's ink on screen, placed as drawing places it; empty
    // for a blank or clear label.
    Box ink(const Text& label, const RectTransform& rect) {
        if (label.text.empty() || label.color.a <= 0.0f) {
            return {};
        }
        const int size = std::clamp(
            static_cast<int>(std::lround(static_cast<double>(label.fontSize) * rect.layoutScale())),
            1, 512);
        const auto image =
            engine::textRasteriser(engine_).render(label.text, label.font, size, label.color);
        int x0 = image->width, y0 = image->height, x1 = 0, y1 = 0;
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                if (image->rgba[(static_cast<std::size_t>(y) * image->width + x) * 4 + 3] > 24) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x + 1);
                    y1 = std::max(y1, y + 1);
                }
            }
        }
        if (x1 <= x0) {
            return {};
        }
        const Rect r = rect.screenRect();
        const double iw = image->width, ih = image->height;
        double left = r.x + (r.width - iw) * 0.5;
        if (label.alignment == static_cast<int>(TextAlign::Left)) {
            left = r.x;
        } else if (label.alignment == static_cast<int>(TextAlign::Right)) {
            left = r.x + r.width - iw;
        }
        const double bottom = r.y + (r.height - ih) * 0.5;
        return {left + x0, bottom + y0, left + x1, bottom + y1};
    }

    // The colour under `box`: the last shown picture of the label's canvas
    // drawn before it that covers the box's middle, over the camera's
    // background, averaged over the box.
    Color backgroundOf(const Text& label, const Box& box) {
        const Canvas* canvas = canvasOf(label.gameObject());
        const Image* under = nullptr;
        const double mx = (box.x0 + box.x1) / 2, my = (box.y0 + box.y1) / 2;
        for (Image* image : scenes::findAll<Image>()) {
            if (&image->gameObject() == &label.gameObject()) {
                break;  // drawn after the label's own object begins
            }
            const RectTransform* t = image->gameObject().getComponent<RectTransform>();
            if (!t || !shown(*image) || canvasOf(image->gameObject()) != canvas ||
                image->color.a <= 0.0f) {
                continue;
            }
            const Box b = boxOf(t->screenRect());
            if (mx >= b.x0 && mx < b.x1 && my >= b.y0 && my < b.y1) {
                under = image;
            }
        }
        const Camera* camera = Camera::main();
        const Color back = camera ? camera->background : Color{0, 0, 0, 1};
        if (!under) {
            return back;
        }
        const Box b = boxOf(under->gameObject().getComponent<RectTransform>()->screenRect());
        double r = 0, g = 0, bl = 0;
        int n = 0;
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 8; ++j) {
                const double x = box.x0 + (i + 0.5) / 8 * box.w();
                const double y = box.y0 + (j + 0.5) / 8 * box.h();
                Color c = under->color;
                if (under->sprite) {
                    const Sprite& s = *under->sprite;
                    const Rect sr = s.rect();
                    const double u = std::clamp((x - b.x0) / b.w(), 0.0, 0.999);
                    const double v = std::clamp((y - b.y0) / b.h(), 0.0, 0.999);
                    const Color t = s.texture().getPixel(static_cast<int>(sr.x + u * sr.width),
                                                         static_cast<int>(sr.y + v * sr.height));
                    c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
                }
                r += c.r * c.a + back.r * (1 - c.a);
                g += c.g * c.a + back.g * (1 - c.a);
                bl += c.b * c.a + back.b * (1 - c.a);
                ++n;
            }
        }
        return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(bl / n),
                1.0f};
    }

    // Why `box` does not lie within the rim of `picture` (drawn at `at`), or
    // nothing when it does. The rim is measured on the picture: the texels
    // from the middle of its left edge inwards that differ from its middle's
    // colour (none for a picture whose middle is clear, or whose edge band is
    // over a quarter of its width, as a chart's).
    // A control's corners count where its own picture (`own`) is drawn.
    static std::optional<std::string> crossesRim(const Image& picture, const Box& at,
                                                 const Box& box, const Image* own) {
        constexpr double kSlack = 0.5;
        const auto within = [&](double inset) {
            return box.x0 >= at.x0 + inset - kSlack && box.y0 >= at.y0 + inset - kSlack &&
                   box.x1 <= at.x1 - inset + kSlack && box.y1 <= at.y1 - inset + kSlack;
        };
        if (!picture.sprite) {
            return within(0) ? std::nullopt
                             : std::optional<std::string>("it reaches beyond the picture");
        }
        const auto texelOf = [](const Sprite& sprite, double u, double v) {
            const Rect r = sprite.rect();
            return sprite.texture().getPixel(
                static_cast<int>(r.x + std::clamp(u, 0.0, 0.999) * r.width),
                static_cast<int>(r.y + std::clamp(v, 0.0, 0.999) * r.height));
        };
        const Rect r = picture.sprite->rect();
        const auto texel = [&](double u, double v) { return texelOf(*picture.sprite, u, v); };
        const auto same = [](Color a, Color b) {
            constexpr float kNear = 0.03f;
            return std::abs(a.r - b.r) < kNear && std::abs(a.g - b.g) < kNear &&
                   std::abs(a.b - b.b) < kNear && std::abs(a.a - b.a) < kNear;
        };
        const Color middle = texel(0.5, 0.5);
        if (middle.a < 0.5f || texel(0.0, 0.5).a < 0.5f) {
            return std::nullopt;  // a shape, not a panel
        }
        const double quarter = static_cast<double>(r.width) / 4;
        int band = 0;
        while (band < quarter && !same(texel((band + 0.5) / r.width, 0.5), middle)) {
            ++band;
        }
        if (band >= quarter) {
            return std::nullopt;
        }
        if (!within(0)) {
            return "it reaches beyond the picture";
        }
        if (band == 0) {
            return std::nullopt;
        }
        const double inset = band * at.w() / r.width;
        if (!within(inset)) {
            std::ostringstream out;
            out << "it comes within " << inset << " pixels of the picture's edge";
            return out.str();
        }
        // The corners, where a rounded rim curves in.
        for (const double x : {box.x0 + kSlack, box.x1 - kSlack}) {
            for (const double y : {box.y0 + kSlack, box.y1 - kSlack}) {
                const bool drawn =
                    !own || !own->sprite ||
                    texelOf(*own->sprite, (x - box.x0) / box.w(), (y - box.y0) / box.h()).a > 0.5f;
                if (drawn && !same(texel((x - at.x0) / at.w(), (y - at.y0) / at.h()), middle)) {
                    std::ostringstream out;
                    out << "its corner (" << x << ", " << y << ") is on the picture's rim";
                    return out.str();
                }
            }
        }
        return std::nullopt;
    }

    // What the child works on in the world, and the colour pots.
    std::vector<WorldThing> worldThings() {
        std::vector<WorldThing> things;
        const Camera* camera = Camera::main();
        if (!camera) {
            return things;
        }
        const auto screenBox = [&](Vec3 lo, Vec3 hi) {
            const Vec3 a = camera->worldToScreen(lo);
            const Vec3 b = camera->worldToScreen(hi);
            return Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                       std::max(a.y, b.y)};
        };
        const auto worked = [](const GameObject& o) {
            return o.getComponent<colouring::GetColor>() || o.getComponent<colouring::Darging>() ||
                   o.getComponent<colouring::Paint>() ||
                   o.getComponent<scratch::DrawByCollider>() ||
                   o.getComponent<scratch::CheckDrawByCollider2>() ||
                   (!o.tag().empty() && o.tag() != "Untagged");
        };
        for (Collider* c : scenes::findAll<Collider>()) {
            if (shown(*c) && worked(c->gameObject())) {
                Vec3 lo, hi;
                c->worldBox(lo, hi);
                things.push_back({c->gameObject().path(), screenBox(lo, hi),
                                  c->gameObject().getComponent<colouring::GetColor>() != nullptr});
            }
        }
        for (Collider2D* c : scenes::findAll<Collider2D>()) {
            if (!shown(*c) || !worked(c->gameObject())) {
                continue;
            }
            const GameObject& o = c->gameObject();
            const Vec3 p = o.position();
            const Vec3 s = o.worldScale();
            Vec2 half{0.0f, 0.0f};
            if (const auto* box = dynamic_cast<BoxCollider2D*>(c)) {
                half = {box->size.x * std::abs(s.x) / 2, box->size.y * std::abs(s.y) / 2};
            } else if (const auto* circle = dynamic_cast<CircleCollider2D*>(c)) {
                const float r = circle->radius * std::max(std::abs(s.x), std::abs(s.y));
                half = {r, r};
            }
            const float cx = p.x + c->offset.x * s.x, cy = p.y + c->offset.y * s.y;
            things.push_back(
                {o.path(),
                 screenBox({cx - half.x, cy - half.y, p.z}, {cx + half.x, cy + half.y, p.z}),
                 false});
        }
        for (PolylineRenderer* line : scenes::findAll<PolylineRenderer>()) {
            if (!shown(*line)) {
                continue;
            }
            for (int i = 0; i < line->pointCount(); ++i) {
                const Vec3 at = camera->worldToScreen(line->point(i));
                things.push_back({line->gameObject().path() + " point " + std::to_string(i),
                                  {at.x, at.y, at.x, at.y},
                                  false});
            }
        }
        return things;
    }

    void check(const std::string& scene, const Size& size, int language, bool colours) {
        SCOPED_TRACE(scene + " at " + std::to_string(size.width) + "x" +
                     std::to_string(size.height) + " in language " + std::to_string(language));
        engine_.setScreenSize(size.width, size.height);
        const double w = size.width, h = size.height;
        const double shorter = std::min(w, h);
        const double least = 0.1 * shorter;
        const double corner = std::max(64.0, least);
        const double margin = 0.025 * shorter;

        // The way back: the same arrow in the same place on every screen a
        // child stays on, the menu and the screens that go on by themselves
        // aside.
        const std::string base = scene.substr(0, scene.find(' '));
        const bool goesOnByItself = base.rfind("Count", 0) == 0 || base.rfind("Loading", 0) == 0;
        if (base != "Mainmenu" && !goesOnByItself) {
            const GameObject* back = scenes::active()->find("Interface/Back");
            const Button* button = back ? back->getComponent<Button>() : nullptr;
            ASSERT_TRUE(button && back->activeInHierarchy() && button->interactable)
                << "no way back";
            const RectTransform& t = back->requireComponent<RectTransform>("a rectangle");
            const double unit = t.layoutScale();
            const Box at = boxOf(t.screenRect());
            const Box expected{kBackMargin * unit, h - (kBackMargin + kBackSide) * unit,
                               (kBackMargin + kBackSide) * unit, h - kBackMargin * unit};
            EXPECT_NEAR(at.x0, expected.x0, 0.5) << show(at);
            EXPECT_NEAR(at.y0, expected.y0, 0.5) << show(at);
            EXPECT_NEAR(at.x1, expected.x1, 0.5) << show(at);
            EXPECT_NEAR(at.y1, expected.y1, 0.5) << show(at);
            EXPECT_EQ(unit, Canvas::scaleFor({1280, 720}, 0.5f, static_cast<float>(w),
                                             static_cast<float>(h)))
                << "the arrow scales as every screen's interface does";
        }
        const auto inside = [&](const Box& b, double m) {
            constexpr double kSlack = 0.5;
            return b.x0 >= m - kSlack && b.y0 >= m - kSlack && b.x1 <= w - m + kSlack &&
                   b.y1 <= h - m + kSlack;
        };
        const auto pressable = [&](const std::string& what, const Box& b) {
            EXPECT_GE(std::min(b.w(), b.h()), least - 0.5) << what << " is too small: " << show(b);
            EXPECT_TRUE(inside(b, margin)) << what << " is not inside the margin: " << show(b);
            EXPECT_FALSE(b.x1 > w - corner && b.y1 > h - corner)
                << what << " reaches into the kiosk corner: " << show(b);
        };

        // The interface: controls and labels, which must not overlap.
        struct Item {
            std::string what;
            Box box;
            const GameObject* object;  // a label's own object, a control's
            std::size_t order;         // in drawing order
            bool label;
            const GameObject* graphic = nullptr;  // the picture a control is pressed on
        };
        std::vector<Item> items;
        struct Picture {
            Box box;
            const GameObject* object;
            std::size_t order;
            const Image* image;
        };
        std::vector<Picture> pictures;
        const std::vector<RectTransform*> rects = scenes::findAll<RectTransform>();
        for (std::size_t order = 0; order < rects.size(); ++order) {
            RectTransform* t = rects[order];
            if (!shown(*t)) {
                continue;
            }
            const GameObject& o = t->gameObject();
            const Box rect = boxOf(t->screenRect());
            if (const Image* image = o.getComponent<Image>(); image && shown(*image)) {
                EXPECT_TRUE(inside(rect, 0))
                    << o.path() << " (picture) is off screen: " << show(rect);
                if (image->color.a > 0.0f) {
                    pictures.push_back({rect, &o, order, image});
                }
            }
            if (const Text* label = o.getComponent<Text>(); label && shown(*label)) {
                const Box drawn = ink(*label, *t);
                if (!drawn.empty()) {
                    EXPECT_TRUE(inside(drawn, 0)) << o.path() << " (\"" << label->text
                                                  << "\") is off screen: " << show(drawn);
                    items.push_back(
                        {o.path() + " \"" + label->text + "\"", drawn, &o, order, true});
                    if (colours) {
                        const double needed = label->fontSize >= kLargeText ? 3.0 : 4.5;
                        EXPECT_GE(contrast(label->color, backgroundOf(*label, drawn)), needed)
                            << o.path() << " (\"" << label->text << "\") is too faint";
                    }
                }
            }
            const Button* button = o.getComponent<Button>();
            const Toggle* toggle = o.getComponent<Toggle>();
            if ((button && shown(*button) && button->interactable) ||
                (toggle && shown(*toggle) && toggle->interactable)) {
                const Image* graphic =
                    button ? button->targetGraphic.get() : toggle->targetGraphic.get();
                const RectTransform* pressedOn =
                    graphic ? graphic->gameObject().getComponent<RectTransform>() : t;
                ASSERT_NE(pressedOn, nullptr) << o.path();
                const Box b = boxOf(pressedOn->screenRect());
                pressable(o.path(), b);
                items.push_back({o.path(), b, &o, order, false, &pressedOn->gameObject()});
            }
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            for (std::size_t j = i + 1; j < items.size(); ++j) {
                const Item& a = items[i];
                const Item& b = items[j];
                // A label on its own button, or the button's own label.
                if (isUnder(a.object, b.object) || isUnder(b.object, a.object)) {
                    continue;
                }
                EXPECT_FALSE(overlap(a.box, b.box))
                    << a.what << " " << show(a.box) << " overlaps " << b.what << " " << show(b.box);
            }
        }

        // No picture drawn later covers a label's text (a reward's star over
        // the clock), unless it is the label's own button or background.
        for (const Item& item : items) {
            for (const Picture& picture : pictures) {
                if (item.label && picture.order > item.order &&
                    !isUnder(item.object, picture.object) &&
                    !isUnder(picture.object, item.object) &&
                    canvasOf(*picture.object) == canvasOf(*item.object)) {
                    EXPECT_FALSE(overlap(item.box, picture.box))
                        << item.what << " " << show(item.box) << " is covered by "
                        << picture.object->path() << " " << show(picture.box);
                }
            }
        }

        // A label, control or picture on a picture drawn before it (a panel, a
        // card, a button) lies within that picture's rim: inside its box, in
        // from each side by the rim's width, with its corners on the
        // picture's inside.
        std::vector<Item> onTop = items;
        for (const Picture& picture : pictures) {
            // A ring or frame round something, clear in its middle, is drawn on
            // purpose over the edge of what it marks.
            const Sprite* sprite = picture.image->sprite.get();
            const bool outline =
                sprite &&
                sprite->texture()
                        .getPixel(static_cast<int>(sprite->rect().x + sprite->rect().width / 2),
                                  static_cast<int>(sprite->rect().y + sprite->rect().height / 2))
                        .a < 0.5f;
            if (!outline && std::none_of(items.begin(), items.end(), [&](const Item& item) {
                    return item.graphic == picture.object;
                })) {
                onTop.push_back({picture.object->path() + " (picture)", picture.box, picture.object,
                                 picture.order, false, picture.object});
            }
        }
        for (const Item& item : onTop) {
            for (const Picture& picture : pictures) {
                if (picture.order >= item.order || picture.object == item.object ||
                    picture.object == item.graphic || isUnder(picture.object, item.object) ||
                    canvasOf(*picture.object) != canvasOf(*item.object) ||
                    !overlap(item.box, picture.box)) {
                    continue;
                }
                const Image* own = item.graphic ? item.graphic->getComponent<Image>() : nullptr;
                const std::optional<std::string> crossing =
                    crossesRim(*picture.image, picture.box, item.box, own);
                EXPECT_FALSE(crossing) << item.what << " " << show(item.box)
                                       << " crosses the rim of " << picture.object->path() << " "
                                       << show(picture.box) << ": " << crossing.value_or("");
            }
        }

        // The world: on screen with a margin, clear of every control and label.
        for (const WorldThing& thing : worldThings()) {
            if (thing.pressed) {
                pressable(thing.what, thing.box);
            } else {
                EXPECT_TRUE(inside(thing.box, margin))
                    << thing.what << " is not inside the margin: " << show(thing.box);
            }
            for (const Item& item : items) {
                Box grown = thing.box;
                if (grown.empty()) {  // a path point: the follower's width round it
                    const double r = 0.02 * shorter;
                    grown = {grown.x0 - r, grown.y0 - r, grown.x1 + r, grown.y1 + r};
                }
                EXPECT_FALSE(overlap(grown, item.box))
                    << thing.what << " " << show(thing.box) << " lies under " << item.what << " "
                    << show(item.box);
            }
        }
    }

    // The way back: 96 units square, 40 units in from the top-left corner.
    static constexpr double kBackSide = 96;
    static constexpr double kBackMargin = 40;
    static constexpr int kLargeText = 24;  // layout units: 18 points on the 1280 x 720 reference

    engine::LogCapture log_;
    engine::Engine engine_;
};

TEST_P(TouchTargets, EveryScreenFitsEveryShapeItServesInEveryLanguage) {
    const Group& group = GetParam();
    const std::vector<std::string> scenes = scenesOf(group.code);
    ASSERT_GT(scenes.size(), 8u);
    for (const std::string& scene : scenes) {
        load(scene);
        for (int language = 0; language < 3; ++language) {
            showLanguage(language);
            bool colours = true;  // the same at every size
            for (const Size& size : group.sizes) {
                check(scene, size, language, colours);
                colours = false;
            }
        }
        // The same with the stage's reward shown, as at its end.
        if (showRewards()) {
            for (const Size& size : group.sizes) {
                check(scene + " with its reward", size, 0, false);
            }
        }
        // The name screen's other pages of keys, with its longest refusal.
        for (kids::NameEntry* entry : scenes::findAll<kids::NameEntry>()) {
            entry->taken.require("taken").setActive(true);
            for (int page = 1; page < static_cast<int>(entry->pages.size()); ++page) {
                entry->ShowPage(page);
                bool colours = true;
                for (const Size& size : group.sizes) {
                    check(scene + " on page " + std::to_string(page), size, 1, colours);
                    colours = false;
                }
            }
        }
        EXPECT_EQ(log_.count(log::Level::Error), 0) << scene << "\n" << test::logText(log_);
        log_.clear();
    }
}

// The children's screens filled: the picker and the grown-ups' area with
// every number of children from one to twelve, named with long names or not
// (the area asking to confirm a
// removal, and showing where it exported, into a data folder of a long
// path), and the progress charts of a child with one run of a stage, runs
// all of one time, a month of runs, and none.
class ChildrenTouchTargets : public TouchTargets {
protected:
    ChildrenTouchTargets() : TouchTargets(dataFolder()) {}

    static fs::path dataFolder() {
        return test::freshTestDir("ft-children-walk") /
               "a-data-folder-on-a-classroom-stand-whose-path-is-long" / "fingertrail";
    }

    // The scenes of `code` with a component of one of `kinds`.
    static std::vector<std::string> scenesWith(const std::string& code,
                                               std::initializer_list<const char*> kinds) {
        std::vector<std::string> names;
        for (const std::string& name : scenesOf(code)) {
            std::ifstream in(kContent / "scenes" / (name + ".json"));
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            for (const char* kind : kinds) {
                if (text.find("\"kind\": \"" + std::string(kind) + "\"") != std::string::npos) {
                    names.push_back(name);
                    break;
                }
            }
        }
        return names;
    }
};

TEST_P(ChildrenTouchTargets, TheChildrensScreensFitFromOneToTwelveChildren) {
    const Group& group = GetParam();
    // The screens that show the children, at every number of them; the
    // charts, which show one child, once.
    const std::vector<std::string> scenes =
        scenesWith(group.code, {"WhoIsPlaying", "GrownupsArea"});
    const std::vector<std::string> charts = scenesWith(group.code, {"ProgressChart"});
    ASSERT_FALSE(scenes.empty() && charts.empty());
    std::string month;
    for (int day = 1; day <= 30; ++day) {
        month += (day > 1 ? ";" : "") + std::string("2021-03-") + (day < 10 ? "0" : "") +
                 std::to_string(day) + "," + std::to_string(90 - 2 * day) + ",1";
    }
    history::setString(records::historyKey("Straight"), "2021-03-05,12.5,1");
    history::setString(records::historyKey("Curves"),
                       "2021-03-05,9,2;2021-03-05,9,2;2021-03-07,9,3");
    history::setString(records::historyKey("Fan"), month);
    history::setString(records::historyKey("Coloring"), month);
    // Names as long as a name may be, in every script, on the pictures' plates.
    const std::vector<std::string> names = {"WWWWWWWWWWWWWWWWWWWW",
                                            "Alexandra Wilhelmina",
                                            "สมศักดิ์ศรีสุวรรณภูม",
                                            "欧阳小明欧阳小明欧阳小明欧阳小明欧阳小明",
                                            "Ben",
                                            "",
                                            "มะลิ",
                                            "小红",
                                            "Mmmmmmmmmmmmmmmmmmmm",
                                            "ก่ก่ก่ก่ก่ก่ก่ก่ก่ก่",
                                            "Li Wei",
                                            "Zoë"};
    ASSERT_TRUE(children::rename(children::all()[0].id, names[0]));
    for (int count = 1; count <= children::kMaxChildren; ++count) {
        if (count > 1) {
            ASSERT_TRUE(children::add(names[static_cast<std::size_t>(count - 1)], count - 1));
        }
        std::vector<std::string> walked = scenes;
        if (count == 1) {
            walked.insert(walked.end(), charts.begin(), charts.end());
        }
        for (const std::string& scene : walked) {
            load(scene);
            for (kids::GrownupsArea* area : scenes::findAll<kids::GrownupsArea>()) {
                area->AskRemove();
            }
            // Every language with one child and with twelve, English between;
            // with twelve, the exported folder shown.
            const bool every = count == 1 || count == children::kMaxChildren;
            for (kids::ExportRecords* exporter : scenes::findAll<kids::ExportRecords>()) {
                if (count == children::kMaxChildren) {
                    exporter->Export();
                }
            }
            for (int language = every ? 0 : 1; language < (every ? 3 : 2); ++language) {
                showLanguage(language);
                for (const Size& size : group.sizes) {
                    check(scene + " with " + std::to_string(count) + " children", size, language,
                          false);
                }
            }
            // With twelve, each message of a change that cannot be made, on
            // the line of the export path it clears: an add refused as it
            // is, then the others as a failed add or removal shows them.
            for (kids::GrownupsArea* area : scenes::findAll<kids::GrownupsArea>()) {
                if (count != children::kMaxChildren) {
                    continue;
                }
                area->AddChild();
                ASSERT_TRUE(area->full.get() && area->full->activeSelf()) << scene;
                for (GameObject* message :
                     {area->full.get(), area->notAdded.get(), area->notRemoved.get()}) {
                    area->HideMessage();
                    message->setActive(true);
                    for (int language = 0; language < 3; ++language) {
                        showLanguage(language);
                        for (const Size& size : group.sizes) {
                            check(scene + " showing " + message->name(), size, language, false);
                        }
                    }
                }
            }
            EXPECT_EQ(log_.count(log::Level::Error), 0) << scene << "\n" << test::logText(log_);
            log_.clear();
        }
    }
}

// Every shape's variants, and the scenes without a shape at every size.
const auto kShapes = ::testing::Values(Group{"4_3", k4By3}, Group{"16_9", k16By9},
                                       Group{"18_10", k18By10}, Group{"", everySize()});

std::string shapeName(const ::testing::TestParamInfo<Group>& group) {
    return group.param.code[0] ? std::string(group.param.code) : std::string("NoShape");
}

INSTANTIATE_TEST_SUITE_P(Shapes, TouchTargets, kShapes, shapeName);
INSTANTIATE_TEST_SUITE_P(Shapes, ChildrenTouchTargets, kShapes, shapeName);

}  // namespace
}  // namespace ft
