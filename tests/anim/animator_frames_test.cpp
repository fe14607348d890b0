// Frames: shown on the object's sprite renderer at the state's rate on the
// game clock, looping or holding the last one, restarting on each entry.
#include <limits>
#include <string>

#include "tests/anim/anim_fixture.h"

namespace ft::anim_test {
namespace {

using AnimFrames = AnimFixture;

// Frame sprites are "f/0.png" .. "f/2.png": the digit is the frame shown.
char shown(const GameObject& object) {
    const Ref<Sprite>& sprite = object.requireComponent<SpriteRenderer>("sprite renderer").sprite;
    return sprite ? sprite->path().at(2) : '-';
}

// What the renderer shows after each of `frames` updates, one digit each.
std::string film(engine::Engine& engine, const GameObject& object, int frames) {
    std::string seen;
    for (int i = 0; i < frames; ++i) {
        engine.runFrame();
        seen += shown(object);
    }
    return seen;
}

std::string threeFrames(const std::string& fps, bool loop) {
    return R"({
      "parameters": {"other": false},
      "initial": "play",
      "states": [
        {"name": "play", "frames": ["f/0.png", "f/1.png", "f/2.png"], "fps": )" +
           fps + R"(, "loop": )" + (loop ? "true" : "false") + R"(},
        {"name": "still"}
      ],
      "transitions": [
        {"from": "play", "to": "still", "when": {"other": true}},
        {"from": "still", "to": "play", "when": {"other": false}}
      ]
    })";
}

class AnimFramesWithArt : public AnimFrames {
protected:
    AnimFramesWithArt() {
        for (const char* f : {"f/0.png", "f/1.png", "f/2.png"}) {
            writeSprite(f);
        }
    }
};

TEST_F(AnimFramesWithArt, AdvanceAtTheStateRateAndLoopOrHold) {
    struct Case {
        const char* fps;
        bool loop;
        const char* expected;  // one digit per 60 fps update, the first is the entry
    };
    const Case cases[] = {
        {"10", true, "000000111111222222000000"},
        {"10", false, "000000111111222222222222"},
        {"60", true, "012012012012"},
        {"60", false, "012222222222"},
        {"24", true, "000112220011"},
        {"24", false, "000112222222"},
        {"0.5", true, "000000000000"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = "anim/c" + std::to_string(n++) + ".anim.json";
        write(path, threeFrames(c.fps, c.loop));
        Animator& a = animator(path, "Clip" + std::to_string(n));
        EXPECT_EQ(film(engine_, a.gameObject(), static_cast<int>(std::string(c.expected).size())),
                  c.expected)
            << "fps " << c.fps << (c.loop ? " loop" : " hold");
        a.setEnabled(false);
    }
}

// A window that rests between frames (engine/window/frame_pacer.h) wakes
// when the engine says a frame is wanted: an animator asks for the frame of
// its next picture, so no picture changes before the time it asked for, and
// asks for nothing once it holds one picture for good.
TEST_F(AnimFramesWithArt, ARestingWindowIsWokenForEachNextPictureAndNotOnceItHolds) {
    struct Case {
        const char* fps;
        bool loop;
        int changes;  // pictures changed over 60 updates at least
        bool holds;   // after them
    };
    const Case cases[] = {{"10", true, 9, false},
                          {"10", false, 2, true},
                          {"24", false, 2, true},
                          {"0.5", true, 0, false}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = "anim/w" + std::to_string(n++) + ".anim.json";
        write(path, threeFrames(c.fps, c.loop));
        Animator& a = animator(path, "Waking" + std::to_string(n));
        engine_.runFrame();
        int changes = 0;
        for (int i = 0; i < 60; ++i) {
            const char before = shown(a.gameObject());
            const double wanted = engine_.nextFrameWanted();
            engine_.runFrame();
            if (shown(a.gameObject()) != before) {
                ++changes;
                EXPECT_GE(engine_.now() + 1e-9, wanted) << "fps " << c.fps << " update " << i;
            }
        }
        EXPECT_GE(changes, c.changes) << "fps " << c.fps;
        EXPECT_EQ(engine_.nextFrameWanted() == std::numeric_limits<double>::infinity(), c.holds)
            << "fps " << c.fps << (c.loop ? " loop" : " hold");
        a.setEnabled(false);
    }
}

TEST_F(AnimFramesWithArt, EachEntryStartsFromTheFirstFrame) {
    write("anim/c.anim.json", threeFrames("60", false));
    Animator& a = animator("anim/c.anim.json");
    EXPECT_EQ(film(engine_, a.gameObject(), 4), "0122");

    // A state without frames leaves the last picture up.
    a.setBool("other", true);
    EXPECT_EQ(film(engine_, a.gameObject(), 3), "222");
    a.setBool("other", false);
    EXPECT_EQ(film(engine_, a.gameObject(), 3), "012");
}

TEST_F(AnimFramesWithArt, PausedAnimatorsKeepTheirPlace) {
    write("anim/c.anim.json", threeFrames("10", true));
    Animator& a = animator("anim/c.anim.json");
    EXPECT_EQ(film(engine_, a.gameObject(), 8), "00000011");
    a.setEnabled(false);
    EXPECT_EQ(film(engine_, a.gameObject(), 30), std::string(30, '1'));
    a.setEnabled(true);
    EXPECT_EQ(film(engine_, a.gameObject(), 5), "11112");
}

TEST_F(AnimFramesWithArt, AnObjectWithoutARendererStillChangesState) {
    write("anim/c.anim.json", threeFrames("10", true));
    Animator& a = animator("anim/c.anim.json", "NoPicture", false);
    engine_.runFrame();
    a.setBool("other", true);
    engine_.runFrame();
    EXPECT_EQ(a.currentState(), "still");
}

}  // namespace
}  // namespace ft::anim_test
