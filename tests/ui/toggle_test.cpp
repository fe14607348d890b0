// Toggles: value changes raise onValueChanged once each with the new value,
// group rules, clicks through the pointer, and the graphic shown while on.
#include <string>
#include <vector>

#include "engine/ui/ui_draw.h"
#include "ui_fixture.h"

namespace ft::uitest {
namespace {

// Fixture for the toggle tests. Watched toggles all append to the one `changes` list, so a test
// can check the order of events between toggles as well as their values. Calls bound through
// `bind` are read from the recorder instead.
class UiToggle : public UiFixture {
protected:
    UiToggle() : root(canvas("Canvas")) {}

    // Notes "Name=true" / "Name=false" for every value change of `t`.
    void watch(Toggle& t) {
        // The name is copied into the listener, which runs long after this local has gone. The
        // listener also keeps `this`, so it must not be raised once the fixture is destroyed.
        const std::string name = t.gameObject().name();
        t.onValueChanged.addListener(t, [this, name](const MethodArg& v) {
            changes.push_back(name + "=" + (std::get<bool>(v) ? "true" : "false"));
        });
    }

    GameObject& root;
    std::vector<std::string> changes;
};

using Calls = std::vector<std::string>;

TEST_F(UiToggle, RaisesItsNewValueOncePerChangeAndNotForTheSameValue) {
    Toggle& t = toggle(root, "Sound", {100.0f, 100.0f}, false);
    // Bound without an argument, the method gets the value the event carries.
    bind(t.onValueChanged, "Value");
    engine().runFrame();

    struct Case {
        bool set;
        Calls after;
    };
    // Each `after` is the whole log so far, not just what that step adds: the five steps leave
    // three entries, because steps two and four set the value already held.
    const std::vector<Case> cases = {
        {true, {"Value(true)"}},
        {true, {"Value(true)"}},  // the same value: nothing raised
        {false, {"Value(true)", "Value(false)"}},
        {false, {"Value(true)", "Value(false)"}},
        {true, {"Value(true)", "Value(false)", "Value(true)"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // No frame runs between the set and the checks, so the event has to be raised inside
        // `setIsOn` itself.
        t.setIsOn(cases[i].set);
        EXPECT_EQ(t.isOn, cases[i].set) << "step " << i;
        EXPECT_EQ(recorder().calls, cases[i].after) << "step " << i;
    }
}

TEST_F(UiToggle, ATapFlipsItAndRaisesOnce) {
    Toggle& t = toggle(root, "Music", {100.0f, 100.0f}, true);
    bind(t.onValueChanged, "Value");
    engine().runFrame();

    tap({120.0f, 120.0f});
    EXPECT_FALSE(t.isOn);
    tap({120.0f, 120.0f});
    EXPECT_TRUE(t.isOn);
    tap({300.0f, 300.0f});  // elsewhere
    EXPECT_TRUE(t.isOn);
    EXPECT_EQ(recorder().calls, (Calls{"Value(false)", "Value(true)"}));
}

TEST_F(UiToggle, SwitchingOneOnSwitchesTheGroupsOthersOffAndRaisesForEach) {
    auto& group = root.addComponent<ToggleGroup>();
    Toggle& thai = toggle(root, "Thai", {0.0f, 0.0f}, true, &group);
    Toggle& english = toggle(root, "English", {50.0f, 0.0f}, false, &group);
    Toggle& chinese = toggle(root, "Chinese", {100.0f, 0.0f}, false, &group);
    Toggle& alone = toggle(root, "Alone", {150.0f, 0.0f}, true);  // in no group
    // Listening starts before the first frame, so an event raised while the group settles would
    // show up as an extra entry below.
    for (Toggle* t : {&thai, &english, &chinese, &alone}) {
        watch(*t);
    }
    engine().runFrame();

    english.setIsOn(true);
    // The toggle switched on reports first, then the one it displaces. Chinese was already off and
    // so adds nothing.
    EXPECT_EQ(changes, (Calls{"English=true", "Thai=false"}));
    EXPECT_FALSE(thai.isOn);
    EXPECT_TRUE(english.isOn);
    EXPECT_FALSE(chinese.isOn);
    EXPECT_TRUE(alone.isOn);

    // Through the pointer the same rules hold.
    changes.clear();
    // Ten units in from Chinese at (100, 0), and short of Alone at x = 150.
    tap({110.0f, 10.0f});
    EXPECT_EQ(changes, (Calls{"Chinese=true", "English=false"}));
}

TEST_F(UiToggle, TheLastOneOnGoesOffOnlyWhenTheGroupAllowsIt) {
    for (const bool allow : {false, true}) {
        SCOPED_TRACE(allow ? "switch-off allowed" : "switch-off not allowed");
        GameObject& holder = box(root, allow ? "Allowed" : "Refused", {0.0f, 0.0f}, {1, 1});
        auto& group = holder.addComponent<ToggleGroup>();
        group.allowSwitchOff = allow;
        // The toggles of the first round stay on the canvas during the second, so each round has
        // its own row and a tap at y = 210 cannot land on those at 400.
        const float y = allow ? 200.0f : 400.0f;
        Toggle& on = toggle(root, allow ? "OnA" : "OnR", {0.0f, y}, true, &group);
        Toggle& off = toggle(root, allow ? "OffA" : "OffR", {50.0f, y}, false, &group);
        changes.clear();
        watch(on);
        watch(off);
        engine().runFrame();

        on.setIsOn(false);
        EXPECT_EQ(on.isOn, !allow);
        tap({10.0f, y + 10.0f});  // a click on the one that is on
        // When allowed, the set switches it off and the tap switches it back on, giving two
        // events. When refused, neither has any effect, so nothing is raised.
        const Calls expected =
            allow ? Calls{on.gameObject().name() + "=false", on.gameObject().name() + "=true"}
                  : Calls{};
        EXPECT_EQ(changes, expected);
        EXPECT_FALSE(off.isOn);
    }
}

TEST_F(UiToggle, GroupMembersThatAreSwitchedOffTakeNoPart) {
    auto& group = root.addComponent<ToggleGroup>();
    Toggle& a = toggle(root, "A", {0.0f, 0.0f}, true, &group);
    Toggle& b = toggle(root, "B", {50.0f, 0.0f}, false, &group);
    Toggle& hidden = toggle(root, "Hidden", {100.0f, 0.0f}, true, &group);
    // Two members of one group are on here, A and Hidden. Deactivating Hidden before the first
    // frame lets both keep their value.
    hidden.gameObject().setActive(false);
    engine().runFrame();

    // The inactive one being on does not make "A" switchable off...
    a.setIsOn(false);
    EXPECT_TRUE(a.isOn);
    // ...and switching "B" on leaves it alone.
    b.setIsOn(true);
    EXPECT_FALSE(a.isOn);
    EXPECT_TRUE(hidden.isOn);
}

TEST_F(UiToggle, AGroupThatIsGoneIsReportedAndTheToggleActsAlone) {
    // The group sits on an object of its own, so destroying that leaves the toggle alive.
    GameObject& holder = box(root, "GroupHolder", {0.0f, 0.0f}, {1, 1});
    auto& group = holder.addComponent<ToggleGroup>();
    Toggle& t = toggle(root, "T", {0.0f, 0.0f}, true, &group);
    engine().runFrame();
    holder.destroy();
    engine().runFrame();

    // A live group with default settings would refuse this, as T is its only member on.
    t.setIsOn(false);
    EXPECT_FALSE(t.isOn);
    EXPECT_EQ(errors("group is gone"), 1);
}

TEST_F(UiToggle, ItsGraphicIsShownOnlyWhileOn) {
    Toggle& t = toggle(root, "Check", {0.0f, 0.0f}, true);
    GameObject& mark = box(t.gameObject(), "Mark", {5.0f, 5.0f}, {30.0f, 30.0f});
    Image& markImage = mark.addComponent<Image>();
    t.graphic = Ref<Image>(&markImage);
    engine().runFrame();

    EXPECT_TRUE(engine::imageShown(markImage));
    t.setIsOn(false);
    EXPECT_FALSE(engine::imageShown(markImage));
    // A switched-off toggle no longer hides it.
    t.setEnabled(false);
    // The toggle is still off here, so it is the disabling alone that brings the graphic back, and
    // without a frame in between.
    EXPECT_TRUE(engine::imageShown(markImage));
}

TEST_F(UiToggle, ANonInteractableToggleIgnoresClicksButNotCode) {
    Toggle& t = toggle(root, "Locked", {0.0f, 0.0f}, false);
    t.interactable = false;
    engine().runFrame();

    tap({10.0f, 10.0f});
    t.click();
    EXPECT_FALSE(t.isOn);
    // `setIsOn` does not consult `interactable`, which only gates clicks.
    t.setIsOn(true);
    EXPECT_TRUE(t.isOn);
}

}  // namespace
}  // namespace ft::uitest
