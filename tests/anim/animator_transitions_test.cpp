// Transitions: the first one in file order whose source matches and whose
// conditions all hold; "any" sources; one transition per update; and
// waiting for a non-looping state to play through.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/anim/anim_fixture.h"

namespace ft::anim_test {
namespace {

using Entries = std::vector<std::string>;
using AnimTransitions = AnimFixture;

// The state after each of `frames` updates.
std::vector<std::string> states(engine::Engine& engine, const Animator& a, int frames) {
    // The first element is the state after the first update. That update enters the initial state
    // and may also take a transition, so the initial state itself can be absent from the list.
    std::vector<std::string> seen;
    for (int i = 0; i < frames; ++i) {
        engine.runFrame();
        seen.push_back(a.currentState());
    }
    return seen;
}

TEST_F(AnimTransitions, FirstMatchingInFileOrderWithAllConditions) {
    // With x and y both true all three transitions match, so "both" is reached only because it is
    // listed first. Moved below "onlyX" it could never be taken.
    write("anim/c.anim.json", R"({
      "parameters": {"x": false, "y": false},
      "initial": "start",
      "states": [{"name": "start"}, {"name": "both"}, {"name": "onlyX"}, {"name": "onlyY"}],
      "transitions": [
        {"from": "start", "to": "both", "when": {"x": true, "y": true}},
        {"from": "start", "to": "onlyX", "when": {"x": true}},
        {"from": "start", "to": "onlyY", "when": {"y": true}}
      ]
    })");
    struct Case {
        bool x, y;
        const char* expected;
    };
    const Case cases[] = {{true, true, "both"},
                          {true, false, "onlyX"},
                          {false, true, "onlyY"},
                          {false, false, "start"}};
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a fresh animator, since the target states have no way back to start. The
        // earlier ones keep running in the scene, but parameters belong to the animator, so they
        // do not disturb the case.
        Animator& a = animator("anim/c.anim.json", "A" + std::to_string(n++));
        a.setBool("x", c.x);
        a.setBool("y", c.y);
        engine_.runFrames(3);
        EXPECT_EQ(a.currentState(), c.expected) << "x=" << c.x << " y=" << c.y;
    }
}

TEST_F(AnimTransitions, AChainTakesOneUpdatePerStep) {
    // Transitions without "when" hold on every update. If the list were searched again after a ->
    // b, c would be reached on the first update and b would never be seen.
    write("anim/c.anim.json", R"({
      "initial": "a",
      "states": [{"name": "a"}, {"name": "b"}, {"name": "c", "hooks": ["AnimTestRecord"]}],
      "transitions": [
        {"from": "b", "to": "c"},
        {"from": "a", "to": "b"}
      ]
    })");
    Animator& a = animator("anim/c.anim.json");
    EXPECT_EQ(states(engine_, a, 4), (Entries{"b", "c", "c", "c"}));
    EXPECT_EQ(entries(), (Entries{"Follower:c"}));
}

TEST_F(AnimTransitions, AnyStateReachesEveryStateButDoesNotReenterItsTarget) {
    write("anim/c.anim.json", R"({
      "parameters": {"hit": false, "walk": false},
      "initial": "idle",
      "states": [
        {"name": "idle"},
        {"name": "walk"},
        {"name": "hurt", "hooks": ["AnimTestRecord"]}
      ],
      "transitions": [
        {"from": "any", "to": "hurt", "when": {"hit": true}},
        {"from": "idle", "to": "walk", "when": {"walk": true}},
        {"from": "hurt", "to": "idle", "when": {"hit": false}}
      ]
    })");
    // The two start the "any" transition from different states: FromWalk is moved to walk first,
    // while FromIdle stays in idle.
    Animator& fromIdle = animator("anim/c.anim.json", "FromIdle");
    Animator& fromWalk = animator("anim/c.anim.json", "FromWalk");
    fromWalk.setBool("walk", true);
    engine_.runFrame();
    ASSERT_EQ(fromWalk.currentState(), "walk");

    fromIdle.setBool("hit", true);
    fromWalk.setBool("hit", true);
    // states() runs the whole engine, so these ten frames move both animators, and FromWalk is
    // checked below without running more. The "any" transition matches on all ten updates, yet
    // each animator enters hurt once.
    EXPECT_EQ(states(engine_, fromIdle, 10), Entries(10, "hurt"));
    EXPECT_EQ(fromWalk.currentState(), "hurt");
    EXPECT_EQ(entries(), (Entries{"FromIdle:hurt", "FromWalk:hurt"}));

    // Only FromIdle is released. FromWalk keeps "hit" true and stays in hurt, so the one new entry
    // at the end is FromIdle's.
    fromIdle.setBool("hit", false);
    engine_.runFrame();
    EXPECT_EQ(fromIdle.currentState(), "idle");
    fromIdle.setBool("hit", true);
    engine_.runFrame();
    EXPECT_EQ(entries(), (Entries{"FromIdle:hurt", "FromWalk:hurt", "FromIdle:hurt"}));
}

TEST_F(AnimTransitions, AnAnyStateTransitionToTheCurrentStateLetsLaterOnesThrough) {
    // "on" is never set, so both conditions hold throughout. If the transition from a to itself
    // ended the search instead of being skipped, the animator would stay in a for good.
    write("anim/c.anim.json", R"({
      "parameters": {"on": false},
      "initial": "a",
      "states": [{"name": "a"}, {"name": "b"}],
      "transitions": [
        {"from": "any", "to": "a", "when": {"on": false}},
        {"from": "a", "to": "b", "when": {"on": false}}
      ]
    })");
    Animator& a = animator("anim/c.anim.json");
    // In a, the first transition (to a itself) is passed over, so a -> b is
    // taken; in b the first one applies again.
    EXPECT_EQ(states(engine_, a, 4), (Entries{"b", "a", "b", "a"}));
}

// Three frames at 10 per second: 6 updates each at 60 per second.
std::string playOnce(const std::string& after) {
    // The argument is one whole JSON transition, pasted into the list. "next" has no way out of
    // its own.
    return R"({
      "parameters": {"go": false},
      "initial": "once",
      "states": [
        {"name": "once", "frames": ["f/0.png", "f/1.png", "f/2.png"], "fps": 10, "loop": false},
        {"name": "next"}
      ],
      "transitions": [)" +
           after + R"(]
    })";
}

TEST_F(AnimTransitions, AfterLastFrameWaitsForTheStateToPlayThrough) {
    for (const char* f : {"f/0.png", "f/1.png", "f/2.png"}) {
        writeSprite(f);
    }
    struct Case {
        const char* name;
        const char* transition;
        bool go;
        // This equals the number of updates that end in "once", counting the one that enters it.
        int leavesAfter;  // updates after entry; -1: stays
    };
    // Three frames of 6 updates make 18, so updates 1 to 18 show "once" and the 19th leaves. The
    // last frame gets its full time: leaving as soon as it appears would give 12. Without the wait
    // the state is entered and left in the same update, so it is never seen and the count is 0.
    const Case cases[] = {
        {"plain", R"({"from": "once", "to": "next", "afterLastFrame": true})", false, 18},
        {"from any", R"({"from": "any", "to": "next", "afterLastFrame": true})", false, 18},
        {"condition holds", R"({"from": "once", "to": "next", "afterLastFrame": true,
                                "when": {"go": true}})",
         true, 18},
        {"condition fails", R"({"from": "once", "to": "next", "afterLastFrame": true,
                                "when": {"go": true}})",
         false, -1},
        {"without the wait", R"({"from": "once", "to": "next"})", false, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = "anim/c" + std::to_string(n++) + ".anim.json";
        write(path, playOnce(c.transition));
        Animator& a = animator(path, c.name);
        a.setBool("go", c.go);
        // Forty updates run well past the 18th, so a state that should stay has had time to leave
        // wrongly. Counting is enough, as "once" is not entered again after it is left.
        std::vector<std::string> seen = states(engine_, a, 40);
        const auto stayed = std::count(seen.begin(), seen.end(), "once");
        EXPECT_EQ(stayed, c.leavesAfter < 0 ? 40 : c.leavesAfter) << c.name;
        a.gameObject().destroy();
    }
}

TEST_F(AnimTransitions, AFramelessStateThatHoldsHasPlayedThroughAtOnce) {
    // States loop unless told otherwise, so "loops" has no last frame to wait for. The file still
    // loads: a wait from "any" is accepted although some states loop, while a wait from a named
    // looping state is refused. If the wait did fire, "after" would turn up again in the list.
    write("anim/c.anim.json", R"({
      "initial": "flash",
      "states": [{"name": "flash", "loop": false}, {"name": "after"}, {"name": "loops"}],
      "transitions": [
        {"from": "flash", "to": "after", "afterLastFrame": true},
        {"from": "after", "to": "loops"},
        {"from": "any", "to": "after", "afterLastFrame": true}
      ]
    })");
    Animator& a = animator("anim/c.anim.json");
    // flash is over as soon as it is entered; the any-state wait never fires
    // from the looping state.
    EXPECT_EQ(states(engine_, a, 4), (Entries{"after", "loops", "loops", "loops"}));
}

}  // namespace
}  // namespace ft::anim_test
