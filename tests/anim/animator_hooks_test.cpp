// State hooks: called on every entry into their state and only then, one
// instance per state per animator, and a failing hook does not stop the rest.
#include <string>
#include <vector>

#include "engine/core/log_sink.h"
#include "tests/anim/anim_fixture.h"

namespace ft::anim_test {
namespace {

using Entries = std::vector<std::string>;

// rest <-> busy on "go"; busy carries the hooks given.
std::string restBusy(const std::string& busyHooks) {
    // The argument is pasted as it stands between the brackets of "hooks", so callers pass quoted
    // JSON names with their own commas: "AnimTestThrow", "AnimTestRecord" gives busy two hooks in
    // that order. Since "go" starts false, an animator rests until a test sets it.
    return R"({
      "parameters": {"go": false},
      "initial": "rest",
      "states": [
        {"name": "rest"},
        {"name": "busy", "hooks": [)" +
           busyHooks + R"(]}
      ],
      "transitions": [
        {"from": "rest", "to": "busy", "when": {"go": true}},
        {"from": "busy", "to": "rest", "when": {"go": false}}
      ]
    })";
}

using AnimHooks = AnimFixture;

TEST_F(AnimHooks, RunOnEveryEntryAndNotWhileStaying) {
    write("anim/c.anim.json", restBusy(R"("AnimTestRecord")"));
    Animator& a = animator("anim/c.anim.json");

    engine_.runFrame();
    EXPECT_EQ(a.currentState(), "rest");
    EXPECT_TRUE(entries().empty());

    // Enter, stay (with the parameter set again each frame), leave, enter again.
    for (int i = 0; i < 10; ++i) {
        // The first of the ten updates takes rest -> busy. The other nine find no way out, since
        // busy is left only when "go" is false, so setting the same value again must not count as
        // a new entry.
        a.setBool("go", true);
        engine_.runFrame();
    }
    EXPECT_EQ(entries(), (Entries{"Follower:busy"}));
    a.setBool("go", false);
    engine_.runFrame();
    EXPECT_EQ(a.currentState(), "rest");
    a.setBool("go", true);
    // Five updates add just one entry: the first enters busy again and the other four stay there.
    engine_.runFrames(5);
    EXPECT_EQ(entries(), (Entries{"Follower:busy", "Follower:busy"}));
}

TEST_F(AnimHooks, InitialStateHooksRunOnTheFirstUpdate) {
    write("anim/c.anim.json", R"({
      "initial": "only",
      "states": [{"name": "only", "hooks": ["AnimTestRecord"]}]
    })");
    Animator& a = animator("anim/c.anim.json");
    // Setting a controller does not enter its initial state. The name stays empty until the first
    // update, which is also when the hooks of that state run.
    EXPECT_EQ(a.currentState(), "");

    engine_.runFrames(3);
    EXPECT_EQ(entries(), (Entries{"Follower:only"}));
}

TEST_F(AnimHooks, OneInstancePerStatePerAnimator) {
    write("anim/c.anim.json", R"({
      "parameters": {"go": false},
      "initial": "rest",
      "states": [
        {"name": "rest", "hooks": ["AnimTestCounting"]},
        {"name": "busy", "hooks": ["AnimTestCounting"]}
      ],
      "transitions": [
        {"from": "rest", "to": "busy", "when": {"go": true}},
        {"from": "busy", "to": "rest", "when": {"go": false}}
      ]
    })");
    // Both animators use one controller file, so a hook instance kept with the controller would be
    // shared between them and B's first entry would read rest#2.
    Animator& a = animator("anim/c.anim.json", "A");
    Animator& b = animator("anim/c.anim.json", "B");

    // The four updates in turn: both enter rest; A enters busy; A returns to rest as its second
    // entry while B enters busy for its first; A enters busy for its second. Within an update A
    // comes before B, the order they were created in.
    engine_.runFrame();
    a.setBool("go", true);
    engine_.runFrame();
    a.setBool("go", false);
    b.setBool("go", true);
    engine_.runFrame();
    a.setBool("go", true);
    engine_.runFrame();
    // Each (animator, state) counts on its own; the same instance sees every
    // entry into its state.
    EXPECT_EQ(entries(),
              (Entries{"A:rest#1", "B:rest#1", "A:busy#1", "A:rest#2", "B:busy#1", "A:busy#2"}));
}

TEST_F(AnimHooks, AThrowingHookIsLoggedOnceAndTheNextOneRuns) {
    write("anim/c.anim.json", restBusy(R"("AnimTestThrow", "AnimTestRecord")"));
    Animator& a = animator("anim/c.anim.json", "Walker");
    engine::LogCapture log;

    a.setBool("go", true);
    // The first update already reaches busy, because "go" was set before it. The second stays
    // there, so a hook retried on each update would show up as a second error.
    engine_.runFrames(2);
    EXPECT_EQ(entries(), (Entries{"Walker:busy"}));
    // With one error in total, the three filtered counts below must all match that same line: it
    // has to name the object and the hook and carry the exception's text.
    EXPECT_EQ(log.count(log::Level::Error), 1);
    EXPECT_EQ(log.count(log::Level::Error, "Walker"), 1);
    EXPECT_EQ(log.count(log::Level::Error, "AnimTestThrow"), 1);
    EXPECT_EQ(log.count(log::Level::Error, "the test hook broke"), 1);

    // The animator goes on working after the failure.
    a.setBool("go", false);
    engine_.runFrame();
    EXPECT_EQ(a.currentState(), "rest");
}

TEST_F(AnimHooks, AHookThatCannotBeMadeIsLoggedAndTheOthersKeepTheirNames) {
    // The hook that cannot be made comes first on purpose. If it were dropped from the list of
    // hooks but not from the list of names, the failure of the second hook would be reported under
    // the first one's name.
    write("anim/c.anim.json",
          restBusy(R"("AnimTestUnmakeable", "AnimTestThrow", "AnimTestRecord")"));
    // The capture starts before the controller is loaded, so an error counts whether it is logged
    // while loading or on entry.
    engine::LogCapture log;
    Animator& a = animator("anim/c.anim.json", "Walker");

    a.setBool("go", true);
    engine_.runFrames(3);
    EXPECT_EQ(entries(), (Entries{"Walker:busy"}));
    EXPECT_EQ(log.count(log::Level::Error), 2);
    EXPECT_EQ(log.count(log::Level::Error, "\"AnimTestUnmakeable\" could not be made"), 1);
    EXPECT_EQ(log.count(log::Level::Error, "\"AnimTestThrow\" failed: the test hook broke"), 1);
}

TEST_F(AnimHooks, UnknownParameterWarnsOnceAndChangesNothing) {
    write("anim/c.anim.json", restBusy(R"("AnimTestRecord")"));
    Animator& a = animator("anim/c.anim.json", "Walker");
    engine::LogCapture log;

    for (int i = 0; i < 5; ++i) {
        // Parameter names are case-sensitive: "Go" is not the declared "go". Five sets and five
        // reads of the unknown name add up to a single warning, and each read gives false.
        a.setBool("Go", true);
        EXPECT_FALSE(a.getBool("Go"));
        engine_.runFrame();
    }
    EXPECT_EQ(a.currentState(), "rest");
    EXPECT_FALSE(a.getBool("go"));
    EXPECT_EQ(log.count(log::Level::Warning), 1);
    EXPECT_EQ(log.count(log::Level::Warning, "\"Go\""), 1);
    EXPECT_EQ(log.count(log::Level::Warning, "Walker"), 1);
}

TEST_F(AnimHooks, ParametersSetBeforeTheFirstUpdateCount) {
    write("anim/c.anim.json", restBusy(R"("AnimTestRecord")"));
    Animator& a = animator("anim/c.anim.json");

    // The value must outlive the first update. If the file's defaults were applied then, "go"
    // would fall back to false and the animator would end in rest.
    a.setBool("go", true);
    EXPECT_TRUE(a.getBool("go"));
    engine_.runFrame();
    // Entering the initial state is no transition: busy is reached on the same update.
    EXPECT_EQ(a.currentState(), "busy");
    EXPECT_EQ(entries(), (Entries{"Follower:busy"}));
}

TEST_F(AnimHooks, SwitchedOffAnimatorsStandStill) {
    write("anim/c.anim.json", restBusy(R"("AnimTestRecord")"));
    Animator& a = animator("anim/c.anim.json");
    engine_.runFrame();

    a.setEnabled(false);
    // A switched-off animator still stores parameters; it just does not act on them.
    a.setBool("go", true);
    engine_.runFrames(3);
    EXPECT_EQ(a.currentState(), "rest");
    a.setEnabled(true);
    // No frame runs between switching the component on and the object off, so the waiting "go"
    // gets no chance to act. This half checks the object's own switch with the component enabled.
    a.gameObject().setActive(false);
    engine_.runFrames(3);
    EXPECT_EQ(a.currentState(), "rest");
    EXPECT_TRUE(entries().empty());

    a.gameObject().setActive(true);
    // "go" is not set again here: the value stored while the animator was off is enough to take
    // the transition on the first update back.
    engine_.runFrame();
    EXPECT_EQ(entries(), (Entries{"Follower:busy"}));
}

TEST_F(AnimHooks, MissingControllerIsLoggedOnce) {
    // Built by hand because the fixture's animator() gives its animator a controller.
    GameObject& object = scene_.createObject("Bare");
    Animator& a = object.addComponent<Animator>();
    engine::LogCapture log;

    engine_.runFrames(5);
    // Without a controller no parameter is known, so setting one warns like any unknown name, and
    // the state name stays empty.
    a.setBool("go", true);
    EXPECT_EQ(a.currentState(), "");
    EXPECT_EQ(log.count(log::Level::Error, "Bare"), 1);
    EXPECT_EQ(log.count(log::Level::Warning, "\"go\""), 1);
}

}  // namespace
}  // namespace ft::anim_test
