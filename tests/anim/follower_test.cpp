// The follower's controller: idle, walk and a hooked end state, driven the
// way the game drives it, with both parameters set on every frame.
#include <string>
#include <vector>

#include "engine/core/log_sink.h"
#include "platform/kind.h"
#include "tests/anim/anim_fixture.h"

namespace ft::anim_test {
namespace {

using Entries = std::vector<std::string>;

// Sets the follower's parameters on every frame, as the tracing code does.
class AnimTestDriver : public Component {
public:
    bool play = false;
    bool end = false;
    void onFrame() override {
        auto& a = gameObject().requireComponent<Animator>("animator");
        a.setBool("isPlay", play);
        a.setBool("isEnd", end);
    }
};

FT_COMPONENT(AnimTestDriver, "AnimTestDriver") {
    k.field("play", &AnimTestDriver::play);
    k.field("end", &AnimTestDriver::end);
}

// A script of the driver's values, and the state expected after the frame.
struct Step {
    int frames;
    bool play;
    bool end;
    const char* state;
};

void drive(engine::Engine& engine, Animator& a, const std::vector<Step>& steps) {
    auto& driver = a.gameObject().requireComponent<AnimTestDriver>("driver");
    for (const Step& s : steps) {
        driver.play = s.play;
        driver.end = s.end;
        engine.runFrames(s.frames);
        EXPECT_EQ(a.currentState(), s.state)
            << "after " << s.frames << " frames of play=" << s.play << " end=" << s.end;
    }
}

// A stroke: walk, stop, walk again, finish (still walking), then a second
// stroke after the end is cleared.
const std::vector<Step> kTwoStrokes = {
    {3, false, false, "idle"}, {10, true, false, "walk"}, {4, false, false, "idle"},
    {5, true, false, "walk"},  {20, true, true, "end"},   {3, false, false, "idle"},
    {5, true, false, "walk"},  {5, false, true, "end"},
};

using AnimFollower = AnimFixture;

TEST_F(AnimFollower, EndHookRunsOncePerStrokeWhileParametersAreSetEveryFrame) {
    write("anim/follower.anim.json", R"({
      "parameters": {"isPlay": false, "isEnd": false},
      "initial": "idle",
      "states": [
        {"name": "idle"},
        {"name": "walk"},
        {"name": "end", "loop": false, "hooks": ["AnimTestRecord"]}
      ],
      "transitions": [
        {"from": "any", "to": "end", "when": {"isEnd": true}},
        {"from": "idle", "to": "walk", "when": {"isPlay": true}},
        {"from": "walk", "to": "idle", "when": {"isPlay": false}},
        {"from": "end", "to": "idle", "when": {"isEnd": false}}
      ]
    })");
    Animator& a = animator("anim/follower.anim.json");
    a.gameObject().addComponent<AnimTestDriver>();
    drive(engine_, a, kTwoStrokes);
    EXPECT_EQ(entries(), (Entries{"Follower:end", "Follower:end"}));
}

int standInCalls = 0;

// Takes the game's "NextStage" place in test runs where the game has not
// registered one.
class StandInNextStage : public StateHook {
public:
    void onStateEnter(Animator& animator) override {
        ++standInCalls;
        EXPECT_EQ(animator.currentState(), "end");
    }
};

TEST(AnimFollowerContent, TheShippedControllerDrivesTheFollower) {
    const bool standIn = registerStateHook("NextStage", []() -> std::unique_ptr<StateHook> {
        return std::make_unique<StandInNextStage>();
    });
    standInCalls = 0;
    engine::EngineConfig cfg;
    cfg.contentDir = std::filesystem::path(FT_SOURCE_DIR) / "content";
    engine::Engine engine(cfg);
    Scene& scene = scenes::create("AnimContent");
    GameObject& follower = scene.createObject("Follower");
    follower.addComponent<SpriteRenderer>();
    Animator& a = follower.addComponent<Animator>();
    a.controller = assets::load<AnimatorController>("anim/follower.anim.json");
    follower.addComponent<AnimTestDriver>();

    drive(engine, a, kTwoStrokes);
    if (standIn) {
        EXPECT_EQ(standInCalls, 2);
    }
}

}  // namespace
}  // namespace ft::anim_test
