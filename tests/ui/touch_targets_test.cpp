// Every shipped screen at every screen shape and at sizes from 1024 x 768 to
// 2560 x 1600, read from the program's scene dump: each element a child
// presses (interface buttons and switches, the colour pots) is at least a
// tenth of the screen's shorter side on each side, lies fully on screen and
// stays clear of the kiosk's hold-to-leave corner; every picture and label
// of the interface lies on screen.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/scenario/game_run.h"

namespace ft::scenario {
namespace {

struct Size {
    int width, height;
    const char* code;  // the shape code of the scenes the menu picks
};

struct Box {
    double x, y, w, h;
};

const json* componentOf(const json& object, const std::string& kind) {
    for (const json& c : object["components"]) {
        if (c.value("kind", "") == kind) {
            return &c;
        }
    }
    return nullptr;
}

class TouchTargets : public GameSession, public ::testing::WithParamInterface<Size> {
protected:
    // The scenes a player meets on this screen: those without a shape code and
    // those of its own shape.
    static std::vector<std::string> scenesFor(const Size& size) {
        std::vector<std::string> names;
        for (const auto& entry :
             fs::directory_iterator(fs::path(FT_SOURCE_DIR) / "content" / "scenes")) {
            const std::string stem = entry.path().stem().string();
            const auto dot = stem.find('.');
            if (dot == std::string::npos || stem.substr(dot + 1) == size.code) {
                names.push_back(stem);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    void check(const std::string& scene, const Size& size) {
        SCOPED_TRACE(scene);
        const GameRun run =
            play(scene, "", 2,
                 {"--size", std::to_string(size.width) + "x" + std::to_string(size.height)});
        ASSERT_EQ(run.status, 0) << run.err;
        const double w = size.width;
        const double h = size.height;
        const double least = 0.1 * std::min(w, h);
        const double corner = std::max(64.0, least);
        const auto onScreen = [&](const Box& b) {
            constexpr double kSlack = 0.5;  // rounding of the layout
            return b.x >= -kSlack && b.y >= -kSlack && b.x + b.w <= w + kSlack &&
                   b.y + b.h <= h + kSlack;
        };
        const auto show = [](const Box& b) {
            return "(" + std::to_string(b.x) + ", " + std::to_string(b.y) + ", " +
                   std::to_string(b.w) + ", " + std::to_string(b.h) + ")";
        };
        const auto pressable = [&](const std::string& what, const Box& b) {
            ++pressables_;
            EXPECT_GE(std::min(b.w, b.h), least - 0.5) << what << " is too small: " << show(b);
            EXPECT_TRUE(onScreen(b)) << what << " is off screen: " << show(b);
            const bool inCorner = b.x < corner && b.y + b.h > h - corner;
            EXPECT_FALSE(inCorner) << what << " reaches into the kiosk corner: " << show(b);
        };

        // The interface rectangles of the active objects, by path.
        std::map<std::string, Box> rects;
        const json* camera = nullptr;
        for (const json& s : run.scene["scenes"]) {
            for (const json& o : s["objects"]) {
                if (!o.value("activeInHierarchy", false)) {
                    continue;
                }
                const std::string path = o.value("path", "");
                if (o.contains("rect")) {
                    const json& r = o["rect"];
                    rects[path] = {r[0], r[1], r[2], r[3]};
                }
                if (!camera && componentOf(o, "Camera")) {
                    camera = &o;
                }
            }
        }
        for (const json& s : run.scene["scenes"]) {
            for (const json& o : s["objects"]) {
                if (!o.value("activeInHierarchy", false)) {
                    continue;
                }
                const std::string path = o.value("path", "");
                // Pictures and labels are on screen (whatever their own size).
                for (const char* kind : {"Image", "LocalizableImage", "Text"}) {
                    if (const json* c = componentOf(o, kind);
                        c && c->value("enabled", false) && rects.count(path)) {
                        EXPECT_TRUE(onScreen(rects[path]))
                            << path << " (" << kind << ") is off screen: " << show(rects[path]);
                    }
                }
                for (const char* kind : {"Button", "Toggle"}) {
                    const json* c = componentOf(o, kind);
                    if (!c || !c->value("enabled", false) ||
                        !c->at("fields").value("interactable", false)) {
                        continue;
                    }
                    const json& graphic = c->at("fields")["targetGraphic"];
                    const std::string pressedOn =
                        graphic.is_string() ? graphic.get<std::string>() : path;
                    ASSERT_TRUE(rects.count(pressedOn)) << path << " has no rectangle";
                    pressable(path, rects[pressedOn]);
                }
                // A colour pot: its 3D box in world units through the main
                // camera (the pots are not scaled).
                if (componentOf(o, "GetColor")) {
                    ASSERT_NE(camera, nullptr);
                    const json* box = componentOf(o, "BoxCollider");
                    ASSERT_NE(box, nullptr) << path;
                    const double perUnit = h / (2.0 * componentOf(*camera, "Camera")
                                                          ->at("fields")
                                                          .value("orthographicSize", 5.0));
                    const json& centre = box->at("fields")["center"];
                    const json& extent = box->at("fields")["size"];
                    const double cx =
                        o["screen"][0].get<double>() + centre[0].get<double>() * perUnit;
                    const double cy =
                        o["screen"][1].get<double>() + centre[1].get<double>() * perUnit;
                    const double bw = extent[0].get<double>() * perUnit;
                    const double bh = extent[1].get<double>() * perUnit;
                    pressable(path, {cx - bw / 2, cy - bh / 2, bw, bh});
                }
            }
        }
    }

    int pressables_ = 0;
};

TEST_P(TouchTargets, EveryPressableIsFingerSizedOnScreenAndClearOfTheKioskCorner) {
    const Size size = GetParam();
    const std::vector<std::string> scenes = scenesFor(size);
    ASSERT_GT(scenes.size(), 20u);
    for (const std::string& scene : scenes) {
        check(scene, size);
    }
    EXPECT_GT(pressables_, 50) << "the dumps show the buttons";
}

INSTANTIATE_TEST_SUITE_P(Shapes, TouchTargets,
                         ::testing::Values(Size{1280, 720, "16_9"}, Size{2560, 1440, "16_9"},
                                           Size{2000, 1000, "18_10"}, Size{2400, 1080, "18_10"},
                                           Size{1024, 768, "4_3"}, Size{2048, 1536, "4_3"},
                                           Size{2560, 1600, "4_3"}),
                         [](const ::testing::TestParamInfo<Size>& shape) {
                             return std::to_string(shape.param.width) + "x" +
                                    std::to_string(shape.param.height);
                         });

}  // namespace
}  // namespace ft::scenario
