// The life of objects and components as game code sees it: creation on first
// activation, enabling and disabling, start before the first frame call,
// deferred destruction, missing references, lookups and world positions.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/repeated_failure.h"
#include "engine/core/world.h"
#include "platform/kind.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "tests/core/engine_fixture.h"

namespace ft::test {
namespace {

using Events = std::vector<std::string>;

// "Box create 2": object name, what happened, the frame it happened in
// (-1 before the first frame).
std::vector<std::string>& journal() {
    // One journal serves the whole test program, built on first use. Entries from one test would
    // show up in the next, which is why the fixture clears it on both sides of a test.
    static std::vector<std::string> entries;
    return entries;
}

void note(const Component& c, const std::string& what) {
    // The name and frame are read at the moment of the call. Objects that share a name share their
    // entries, so the twenty "Puff" objects of the unload test are counted together.
    journal().push_back(c.gameObject().name() + " " + what + " " +
                        std::to_string(time::frameCount()));
}

// The journal entries of one object, without its name.
Events eventsOf(const std::string& object) {
    Events out;
    // The trailing space makes the whole name match: "Leaver1 " does not pick up "Leaver10 create
    // -1".
    const std::string prefix = object + " ";
    for (const std::string& e : journal()) {
        if (e.starts_with(prefix)) {
            out.push_back(e.substr(prefix.size()));
        }
    }
    return out;
}

int countOf(const std::string& object, const std::string& what) {
    int n = 0;
    for (const std::string& e : eventsOf(object)) {
        // The space ends the word that is looked for, and the frame number after it is ignored, so
        // "frame" counts "frame 0" and "frame 7" alike.
        n += e.starts_with(what + " ") ? 1 : 0;
    }
    return n;
}

// Journals its lifecycle calls and does nothing else, so comparing eventsOf() with a full list
// checks the order, the frames and the absence of extra calls at once.
struct LifeProbe : Component {
    void onCreate() override { note(*this, "create"); }
    void onEnable() override { note(*this, "enable"); }
    void onStart() override { note(*this, "start"); }
    void onFrame() override { note(*this, "frame"); }
    void onDisable() override { note(*this, "disable"); }
    void onDestroy() override { note(*this, "destroy"); }
};
FT_COMPONENT(LifeProbe, "CoreLifeProbe") {}

// Uses its target in every frame call: a missing one throws.
struct RefUser : Component {
    Ref<GameObject> target;
    // The name is fetched before note() runs, so a call that fails on a missing target leaves no
    // journal entry, just the logged error.
    void onFrame() override { note(*this, "uses " + target->name()); }
};
FT_COMPONENT(RefUser, "CoreRefUser") {
    k.field("target", &RefUser::target);
}

// On frame `atFrame`, destroys its target and checks it is still there.
struct Destroyer : Component {
    Ref<GameObject> target;
    long long atFrame = 0;
    void onFrame() override {
        if (time::frameCount() != atFrame) {
            return;
        }
        // The path is taken before destroy(), so the lookup below tests the scene and not whether
        // the target can still tell its own path.
        const std::string path = target->path();
        target->destroy();
        // Both ways to the target have to work after destroy() for "still-there": the reference
        // held here and a fresh search of the scene by path.
        note(*this,
             target.alive() && gameObject().scene().find(path) ? "still-there" : "already-gone");
    }
};
FT_COMPONENT(Destroyer, "CoreDestroyer") {}

// Checks in its frame call, after the destroyer ran, that the target is there.
struct Witness : Component {
    Ref<GameObject> target;
    // Asks alive() and does not use the target, so the witness can go on reporting "misses" after
    // the target is gone instead of throwing.
    void onFrame() override { note(*this, target.alive() ? "sees" : "misses"); }
};
FT_COMPONENT(Witness, "CoreWitness") {}

// On frame `atFrame`, adds a probe to its own object and makes a new object with one.
struct Spawner : Component {
    long long atFrame = 0;
    void onFrame() override {
        if (time::frameCount() == atFrame) {
            // Both additions are made from inside a frame call: one to the object whose component
            // is running, one to the scene as a new object.
            gameObject().addComponent<LifeProbe>();
            gameObject().scene().createObject("Spawned").addComponent<LifeProbe>();
        }
    }
};
FT_COMPONENT(Spawner, "CoreSpawner") {}

// Switches its own object off as soon as it is enabled.
struct SelfHider : Component {
    // Switches off in the middle of switching on, so components after this one on the object, and
    // its children, are caught halfway.
    void onEnable() override { gameObject().setActive(false); }
};
FT_COMPONENT(SelfHider, "CoreSelfHider") {}

// Game code that reacts to going away by adding things: a component on its
// own object when disabled, a new object in the scene when destroyed.
struct Leaver : Component {
    // Runs while the object is going down, so its component list grows during the switch-off.
    void onDisable() override { gameObject().addComponent<LifeProbe>(); }
    void onDestroy() override {
        gameObject().scene().createObject("Puff").addComponent<LifeProbe>();
    }
};
FT_COMPONENT(Leaver, "CoreLeaver") {}

// Makes a child of its own object when destroyed.
struct Mourner : Component {
    void onDestroy() override {
        // The parent is already being destroyed at this point; the new child has to go with it and
        // must not be left without a parent.
        gameObject().scene().createObject("Orphan", &gameObject()).addComponent<LifeProbe>();
    }
};
FT_COMPONENT(Mourner, "CoreMourner") {}

// Switches its object straight back on when it is switched off.
struct Clinger : Component {
    // Reverses the switch-off from inside it. Components placed after this one on the object have
    // not been told to disable yet.
    void onDisable() override { gameObject().setActive(true); }
};
FT_COMPONENT(Clinger, "CoreClinger") {}

// Shape is a plain base class with no FT_COMPONENT of its own, unlike Circle and Square. Looking
// up Shape therefore has to work through the class relation, not through a registered kind.
struct Shape : Component {};
struct Circle : Shape {};
struct Square : Shape {};
FT_COMPONENT(Circle, "CoreCircle") {}
FT_COMPONENT(Square, "CoreSquare") {}

class Lifecycle : public EngineFixture {
protected:
    // The name matters: the unload test takes this scene down by "Stage". Tests that create a
    // second scene get it after this one in scene order.
    Lifecycle() : scene(scenes::create("Stage")) { journal().clear(); }
    ~Lifecycle() override { journal().clear(); }

    // A reference to the loaded scene, so a test that unloads "Stage" must not use it after the
    // frame that ends the scene.
    Scene& scene;
};

TEST_F(Lifecycle, InactiveObjectIsCreatedOnFirstActivationAndStartsNextFrame) {
    GameObject& box = scene.createObject("Box");
    box.setActive(false);
    box.addComponent<LifeProbe>();
    frames(3);
    EXPECT_EQ(eventsOf("Box"), Events{});

    box.setActive(true);  // between frames 2 and 3
    // Between frames the count still shows the last one run. Three frames are numbered 0 to 2, so
    // creation is stamped 2, while start and the first frame call wait for frame 3.
    EXPECT_EQ(eventsOf("Box"), (Events{"create 2", "enable 2"}));
    frames(2);
    EXPECT_EQ(eventsOf("Box"), (Events{"create 2", "enable 2", "start 3", "frame 3", "frame 4"}));
}

// Being created depends on the whole chain of parents, not on the object's own switch: Child and
// Grandchild are on themselves yet wait for Parent, and OffChild stays down after Parent comes up,
// until its own switch is set.
TEST_F(Lifecycle, ObjectUnderInactiveParentIsCreatedWhenTheParentSwitchesOn) {
    GameObject& parent = scene.createObject("Parent");
    parent.setActive(false);
    GameObject& child = scene.createObject("Child", &parent);
    child.addComponent<LifeProbe>();
    GameObject& offChild = scene.createObject("OffChild", &parent);
    offChild.setActive(false);
    offChild.addComponent<LifeProbe>();
    GameObject& grandchild = scene.createObject("Grandchild", &child);
    grandchild.addComponent<LifeProbe>();

    child.setActive(true);  // already on: the parent still holds it off
    frames(2);
    EXPECT_EQ(eventsOf("Child"), Events{});
    EXPECT_EQ(eventsOf("Grandchild"), Events{});
    EXPECT_FALSE(child.activeInHierarchy());

    parent.setActive(true);
    frame();  // frame 2
    // Frames 0 and 1 have run when Parent is switched on, hence "create 1"; the frame that follows
    // is number 2 and brings the start.
    EXPECT_EQ(eventsOf("Child"), (Events{"create 1", "enable 1", "start 2", "frame 2"}));
    EXPECT_EQ(eventsOf("Grandchild"), (Events{"create 1", "enable 1", "start 2", "frame 2"}));
    EXPECT_EQ(eventsOf("OffChild"), Events{});

    offChild.setActive(true);
    frame();
    EXPECT_EQ(eventsOf("OffChild"), (Events{"create 2", "enable 2", "start 3", "frame 3"}));
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButStartsOnlyOnceEnabled) {
    GameObject& box = scene.createObject("Box");
    box.setActive(false);
    auto& probe = box.addComponent<LifeProbe>();
    probe.setEnabled(false);
    box.setActive(true);
    // Creation follows the object, enabling follows the component: an active object creates its
    // disabled probe at once, here before any frame (-1), but gives it neither enable nor start.
    EXPECT_EQ(eventsOf("Box"), (Events{"create -1"}));
    frames(2);
    EXPECT_EQ(eventsOf("Box"), (Events{"create -1"}));

    probe.setEnabled(true);
    frames(2);
    EXPECT_EQ(eventsOf("Box"), (Events{"create -1", "enable 1", "start 2", "frame 2", "frame 3"}));
}

TEST_F(Lifecycle, ComponentsAddedDuringAFrameStartOnTheNext) {
    GameObject& box = scene.createObject("Box");
    box.addComponent<Spawner>().atFrame = 1;
    frames(3);
    // The spawner acts in frame 1. Create and enable come at once, in that same frame, while start
    // and the first frame call wait for frame 2, whether the probe went on a running object or a
    // new one.
    const Events expected{"create 1", "enable 1", "start 2", "frame 2"};
    EXPECT_EQ(eventsOf("Box"), expected);
    EXPECT_EQ(eventsOf("Spawned"), expected);
}

// Each way of switching a component off: its object, a parent, the component itself.
struct SwitchCase {
    // Becomes the end of the generated test's name, so it may hold nothing but letters, digits and
    // underscores.
    const char* name;
    // A plain function pointer, which lambdas without captures convert to. All three cases take
    // the same arguments and ignore those they don't need.
    void (*set)(GameObject& parent, GameObject& object, Component& probe, bool on);
};

class LifecycleSwitch : public Lifecycle, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(LifecycleSwitch, NoFrameCallsWhileOffAndOneEnableDisablePairPerSwitch) {
    GameObject& parent = scene.createObject("Parent");
    GameObject& box = scene.createObject("Box", &parent);
    auto& probe = box.addComponent<LifeProbe>();
    frame();  // frame 0: start, frame

    GetParam().set(parent, box, probe, false);
    EXPECT_FALSE(probe.isActiveAndEnabled());
    frames(3);                                  // 1..3: nothing
    GetParam().set(parent, box, probe, false);  // again: no second disable
    GetParam().set(parent, box, probe, true);
    EXPECT_TRUE(probe.isActiveAndEnabled());
    frames(2);  // 4, 5

    // Start appears once: switching back on gives a new enable but no second start. The disable is
    // stamped 0 as it falls between frames 0 and 1, and the enable 3, after the three silent
    // frames.
    EXPECT_EQ(eventsOf("Box"), (Events{"create -1", "enable -1", "start 0", "frame 0", "disable 0",
                                       "enable 3", "frame 4", "frame 5"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LifecycleSwitch,
    ::testing::Values(SwitchCase{"Object", [](GameObject&, GameObject& o, Component&,
                                              bool on) { o.setActive(on); }},
                      SwitchCase{"Parent", [](GameObject& p, GameObject&, Component&,
                                              bool on) { p.setActive(on); }},
                      SwitchCase{"Component", [](GameObject&, GameObject&, Component& c,
                                                 bool on) { c.setEnabled(on); }}),
    [](const auto& param) { return std::string(param.param.name); });

// The order of creation carries this test: Killer comes before Doomed and Late after it, and on
// Killer the destroyer was added before the witness. Witnesses therefore look after the destroy()
// call of the same frame, once from the same object and once from a later one.
TEST_F(Lifecycle, DestructionWaitsForTheEndOfTheFrameAndTakesTheChildren) {
    GameObject& killer = scene.createObject("Killer");
    GameObject& doomed = scene.createObject("Doomed");
    doomed.addComponent<LifeProbe>();
    GameObject& kid = scene.createObject("Kid", &doomed);
    auto& kidProbe = kid.addComponent<LifeProbe>();
    GameObject& late = scene.createObject("Late");
    late.addComponent<LifeProbe>();

    auto& destroyer = killer.addComponent<Destroyer>();
    destroyer.target = doomed;
    destroyer.atFrame = 1;
    killer.addComponent<Witness>().target = doomed;
    late.addComponent<Witness>().target = doomed;

    const Ref<GameObject> doomedRef(doomed);
    const Ref<GameObject> kidRef(kid);
    const Ref<Component> kidProbeRef(kidProbe);
    frame();
    frame();  // frame 1: destroyed at its end

    // Frame 0: the destroyer returns early and the witness sees the target. Frame 1: the destroyer
    // calls destroy() and still finds it, then so does the witness. Removal comes after both.
    EXPECT_EQ(eventsOf("Killer"), (Events{"sees 0", "still-there 1", "sees 1"}));
    EXPECT_EQ(countOf("Late", "sees"), 2);
    EXPECT_FALSE(doomedRef.alive());
    EXPECT_FALSE(kidRef.alive());
    EXPECT_FALSE(kidProbeRef.alive());
    // A reference to something destroyed is dead but still counts as assigned, which tells it from
    // one that was never set.
    EXPECT_TRUE(doomedRef.assigned());
    EXPECT_EQ(scene.find("Doomed"), nullptr);
    EXPECT_EQ(scene.find("Doomed/Kid"), nullptr);
    // Killer and Late are left; Kid went with its parent although destroy() was not called on it.
    EXPECT_EQ(scene.objects().size(), 2u);

    for (const char* name : {"Doomed", "Kid"}) {
        // The last two entries have to be the disable and the destroy of frame 1, in that order;
        // the count below rules out a second destroy call for the child.
        const Events e = eventsOf(name);
        ASSERT_GE(e.size(), 2u) << name;
        EXPECT_EQ(e[e.size() - 2], "disable 1") << name;
        EXPECT_EQ(e.back(), "destroy 1") << name;
        EXPECT_EQ(countOf(name, "destroy"), 1) << name;
    }
    frame();
    EXPECT_EQ(eventsOf("Killer").back(), "misses 2");
    EXPECT_EQ(countOf("Late", "frame"), 3);
}

TEST_F(Lifecycle, DestroyedComponentGoesAloneAtTheEndOfTheFrame) {
    GameObject& box = scene.createObject("Box");
    auto& probe = box.addComponent<LifeProbe>();
    auto& circle = box.addComponent<Circle>();
    frame();
    const Ref<Component> probeRef(probe);
    probe.destroy();
    probe.destroy();  // twice: still one onDestroy
    // Until the frame ends, a destroyed component is still found on its object.
    EXPECT_EQ(box.getComponent<LifeProbe>(), &probe);
    frame();
    EXPECT_FALSE(probeRef.alive());
    EXPECT_EQ(box.getComponent<LifeProbe>(), nullptr);
    EXPECT_EQ(box.getComponent<Circle>(), &circle);
    EXPECT_EQ(box.components().size(), 1u);
    EXPECT_EQ(countOf("Box", "destroy"), 1);
    EXPECT_EQ(countOf("Box", "disable"), 1);
}

// onDestroy is paired with onCreate: a probe on an object that was never active had no onCreate,
// so it goes without a word.
TEST_F(Lifecycle, NeverCreatedComponentsGetNoDestroyCall) {
    GameObject& box = scene.createObject("Box");
    box.setActive(false);
    box.addComponent<LifeProbe>();
    box.destroy();
    frame();
    EXPECT_EQ(eventsOf("Box"), Events{});
    EXPECT_EQ(scene.find("Box"), nullptr);
}

// A missing reference fails its component's call on every frame: the error
// is logged once, then counted every RepeatedFailures::kCountEvery repeats,
// and its end is one line; a different error of the same call is logged anew.
TEST_F(Lifecycle, RepeatedFrameErrorIsLoggedOnceThenCountedAndTheFrameGoesOn) {
    GameObject& hall = scene.createObject("Hall");
    // Its target is left unset, so this one fails from frame 0 on. Stale fails from frame 1 on,
    // after Gone has been removed.
    RefUser& unset = scene.createObject("Unset", &hall).addComponent<RefUser>();
    GameObject& gone = scene.createObject("Gone");
    RefUser& stale = scene.createObject("Stale", &hall).addComponent<RefUser>();
    stale.target = gone;
    scene.createObject("Next").addComponent<LifeProbe>();
    gone.destroy();  // at the end of frame 0

    frame();
    EXPECT_EQ(errors(), 1) << errorText();
    EXPECT_EQ(errors("object Hall/Unset, component CoreRefUser onFrame: "), 1);
    EXPECT_EQ(eventsOf("Stale"), (Events{"uses Gone 0"}));

    frame();
    frame();
    // After frames 0 to 2, Unset has failed three times and Stale twice, but each has logged a
    // single error.
    EXPECT_EQ(errors(), 2) << errorText();
    EXPECT_EQ(errors("object Hall/Stale, component CoreRefUser onFrame: "), 1);

    const long long every = engine::RepeatedFailures::kCountEvery;
    // Unset now has kCountEvery + 2 repeats and Stale kCountEvery + 1, so each passes the counting
    // mark once and adds one line: 2 + 2 = 4. The totals from here on need kCountEvery to be
    // greater than 3, or a second mark would be reached.
    frames(every);
    EXPECT_EQ(errors(), 4) << errorText();
    EXPECT_EQ(errors("Hall/Unset, component CoreRefUser onFrame: the same failure again, " +
                     std::to_string(every) + " times since it was logged"),
              1);
    EXPECT_EQ(errors("Hall/Stale, component CoreRefUser onFrame: the same failure again"), 1);

    // With a live target the next call succeeds and ends the run of failures: 3 in the first
    // frames plus kCountEvery makes the kCountEvery + 3 in the message.
    unset.target = hall;
    frame();
    EXPECT_EQ(log_.count(log::Level::Info,
                         "object Hall/Unset, component CoreRefUser onFrame: "
                         "works again after failing " +
                             std::to_string(every + 3) + " times in a row"),
              1);
    // Failing again after that is a new failure, logged in full.
    unset.target = stale.target;
    // Unset now holds the reference to the destroyed object. Its three errors are the first
    // failure, the counted repeat and this new one; Stale's two bring the total to five.
    frame();
    EXPECT_EQ(errors("object Hall/Unset, component CoreRefUser onFrame: "), 3) << errorText();
    EXPECT_EQ(errors(), 5) << errorText();
    // The component after the failing ones ran every frame.
    EXPECT_EQ(countOf("Next", "frame"), every + 5);
}

TEST_F(Lifecycle, GetComponentFindsAKindOrItsBaseClass) {
    GameObject& box = scene.createObject("Box");
    box.addComponent<LifeProbe>();
    auto& circle = box.addComponent<Circle>();
    auto& square = box.addComponent<Square>();

    EXPECT_EQ(box.getComponent<Square>(), &square);
    // Asking for a base class gives the first match in the order components were added: circle
    // before square.
    EXPECT_EQ(box.getComponent<Shape>(), &circle);
    EXPECT_EQ(box.getComponents<Shape>(), (std::vector<Shape*>{&circle, &square}));
    EXPECT_EQ(box.getComponent<RefUser>(), nullptr);
    EXPECT_TRUE(box.getComponents<RefUser>().empty());
    EXPECT_EQ(&box.requireComponent<Circle>("circle"), &circle);
    // getComponent answers a missing kind with null, requireComponent throws. The exception is
    // caught by hand because its message is checked too: it has to name the object.
    try {
        box.requireComponent<RefUser>("reference user");
        ADD_FAILURE() << "requireComponent found a component that is not there";
    } catch (const MissingReferenceError& e) {
        EXPECT_NE(std::string(e.what()).find("Box"), std::string::npos) << e.what();
    }
    EXPECT_EQ(circle.kindName(), "CoreCircle");
    EXPECT_EQ(kindOf<Square>(), &square.kind());
}

TEST_F(Lifecycle, FindAllKeepsSceneObjectAndComponentOrderAndSkipsInactiveObjects) {
    Scene& second = scenes::create("Second");
    // Built second scene first: the order is the scenes', not the building's.
    GameObject& b1 = second.createObject("b1");
    auto& b1Circle = b1.addComponent<Circle>();

    GameObject& a1 = scene.createObject("a1");
    auto& a1Square = a1.addComponent<Square>();
    auto& a1Circle = a1.addComponent<Circle>();
    GameObject& a2 = scene.createObject("a2");
    a2.addComponent<Circle>();
    scene.createObject("a3", &a2).addComponent<Circle>();
    a2.setActive(false);
    GameObject& a4 = scene.createObject("a4");
    auto& a4Circle = a4.addComponent<Circle>();
    a4Circle.setEnabled(false);  // disabled components are found too
    // A child of a1, but created after a4. It is expected after a4Circle below, so the order is
    // that of creation within the scene, not a walk down the tree.
    GameObject& a5 = scene.createObject("a5", &a1);
    auto& a5Circle = a5.addComponent<Circle>();

    EXPECT_EQ(scenes::findAll<Shape>(),
              (std::vector<Shape*>{&a1Square, &a1Circle, &a4Circle, &a5Circle, &b1Circle}));
    EXPECT_EQ(scenes::findAll<Circle>(),
              (std::vector<Circle*>{&a1Circle, &a4Circle, &a5Circle, &b1Circle}));
    EXPECT_EQ(scenes::findFirst<Circle>(), &a1Circle);
    EXPECT_EQ(scenes::findFirst<RefUser>(), nullptr);

    a1.setActive(false);
    // Switching a1 off also hides its child a5, and a2 with its child a3 was off already, which
    // leaves a4 and the second scene's b1.
    EXPECT_EQ(scenes::findAll<Shape>(), (std::vector<Shape*>{&a4Circle, &b1Circle}));
}

TEST_F(Lifecycle, FindWithTagReturnsOnlyActiveObjectsWithThatTag) {
    Scene& second = scenes::create("Second");
    GameObject& other = second.createObject("Other");
    other.setTag("Dot");
    GameObject& a = scene.createObject("A");
    a.setTag("Dot");
    scene.createObject("B").setTag("Line");
    GameObject& off = scene.createObject("Off");
    off.setTag("Dot");
    off.setActive(false);
    GameObject& hidden = scene.createObject("Hidden");
    hidden.setActive(false);
    scene.createObject("UnderHidden", &hidden).setTag("Dot");
    GameObject& c = scene.createObject("C", &a);
    c.setTag("Dot");

    // Other was made and tagged first but comes last, since its scene does. Off is inactive itself
    // and UnderHidden through its parent, so neither is listed.
    EXPECT_EQ(scenes::findWithTag("Dot"), (std::vector<GameObject*>{&a, &c, &other}));
    // Hidden is the one object here that was not given a tag, and it is inactive, so it must not
    // turn up.
    EXPECT_EQ(scenes::findWithTag("Untagged"), (std::vector<GameObject*>{}));
    EXPECT_TRUE(scenes::findWithTag("Nothing").empty());

    hidden.setActive(true);
    // UnderHidden joins A, C and Other; Off is still switched off.
    EXPECT_EQ(scenes::findWithTag("Dot").size(), 4u);
}

bool sameBits(Vec3 a, Vec3 b) {
    // Stricter than ==, which takes 0.0 and -0.0 for equal. The cast compiles only while Vec3 is
    // exactly three 32-bit values with no padding.
    return std::bit_cast<std::array<std::uint32_t, 3>>(a) ==
           std::bit_cast<std::array<std::uint32_t, 3>>(b);
}

std::string show(Vec3 v) {
    char text[96];
    // Nine significant digits tell any two different floats apart, so a mismatch in the last bit
    // is visible in the failure text. The longest number takes 15 characters, as in
    // -1.23456789e-38, so three with their punctuation fit well within 96.
    std::snprintf(text, sizeof text, "(%.9g, %.9g, %.9g)", static_cast<double>(v.x),
                  static_cast<double>(v.y), static_cast<double>(v.z));
    return text;
}

struct PlaceCase {
    Vec3 rootPosition;
    Vec3 rootScale;
    Vec3 parentLocal;
    Vec3 parentScale;
    Vec3 world;  // set on the child
};

// Storing just a local position would not pass: dividing by the parents' scales and multiplying
// back rounds, and the last bits could differ from what was set.
TEST_F(Lifecycle, WorldPositionReadsBackBitForBitUnderMovedAndScaledParents) {
    const PlaceCase cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 1, 1}, {1.234567f, -7.654321f, 0.001f}},
        {{0.1f, 0.2f, 0.3f}, {3, 3, 3}, {0.7f, -0.3f, 0}, {1, 1, 1}, {1.1f, 2.2f, 3.3f}},
        {{-5.5f, 10.25f, 1},
         {0.7f, 1.3f, 2},
         {0.3f, 0.6f, 0.9f},
         {1.1f, 0.9f, 3},
         {0.1f, 0.7f, -0.2f}},
        {{1e4f, -1e4f, 0},
         {0.01f, 100, 1},
         {3.3f, 0.01f, 0},
         {7, 0.3f, 1},
         {12345.678f, -0.000123f, 9.99f}},
        // A flattened axis keeps the child's own local value there.
        {{0, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 1}, {0.3f, 0.6f, 0.0f}},
    };
    int n = 0;
    for (const PlaceCase& c : cases) {
        // The count goes up inside this line, so "case 0" in a failure message is the one built
        // under "Root1". Objects of earlier cases stay in the scene, and the number keeps the
        // roots' names apart.
        SCOPED_TRACE("case " + std::to_string(n++));
        GameObject& root = scene.createObject("Root" + std::to_string(n));
        root.setPosition(c.rootPosition);
        root.setLocalScale(c.rootScale);
        GameObject& parent = scene.createObject("Parent", &root);
        parent.setLocalPosition(c.parentLocal);
        parent.setLocalScale(c.parentScale);
        GameObject& child = scene.createObject("Child", &parent);
        GameObject& grandchild = scene.createObject("Grandchild", &child);

        child.setPosition(c.world);
        (void)parent.position();
        // The parent's position was read in between, and that must not replace the exact value by
        // a recomputed one.
        EXPECT_TRUE(sameBits(child.position(), c.world)) << show(child.position());
        grandchild.setPosition(c.world);
        EXPECT_TRUE(sameBits(grandchild.position(), c.world)) << show(grandchild.position());
        // Neither the child's own scale nor a frame moves it.
        child.setLocalScale({2, 2, 2});
        frame();
        EXPECT_TRUE(sameBits(child.position(), c.world)) << show(child.position());

        // Children and grandchildren follow when the root moves.
        const Vec3 step{0.5f, -1.0f, 2.0f};
        const Vec3 childBefore = child.position();
        const Vec3 grandchildBefore = grandchild.position();
        root.setPosition(c.rootPosition + step);
        for (auto [before, after] : {std::pair{childBefore, child.position()},
                                     std::pair{grandchildBefore, grandchild.position()}}) {
            // Following a parent is computed anew, so rounding is allowed in proportion to the
            // distance: about 0.12 for the case near x = 12345, about 0.00001 close to the origin.
            const float tolerance = 1e-5f * (1.0f + glm::length(before));
            EXPECT_NEAR(after.x, before.x + step.x, tolerance);
            EXPECT_NEAR(after.y, before.y + step.y, tolerance);
            EXPECT_NEAR(after.z, before.z + step.z, tolerance);
        }
    }
}

TEST_F(Lifecycle, ChildrenFollowAParentsMoveAndScale) {
    GameObject& parent = scene.createObject("Parent");
    parent.setPosition({1, 2, 3});
    GameObject& child = scene.createObject("Child", &parent);
    child.setLocalPosition({1, 1, 1});
    EXPECT_EQ(child.position(), Vec3(2, 3, 4));

    parent.setPosition({10, 20, 30});
    EXPECT_EQ(child.position(), Vec3(11, 21, 31));
    parent.setLocalScale({2, 3, 4});
    // The local offset (1, 1, 1) is scaled first and then added to the parent's place: (10 + 2, 20
    // + 3, 30 + 4). Small whole numbers are exact in floats, so plain equality will do.
    EXPECT_EQ(child.position(), Vec3(12, 23, 34));
    EXPECT_EQ(child.worldScale(), Vec3(2, 3, 4));
    parent.setLocalPosition({0, 0, 0});
    EXPECT_EQ(child.position(), Vec3(2, 3, 4));
    EXPECT_EQ(child.localPosition(), Vec3(1, 1, 1));
}

TEST_F(Lifecycle, ComponentSwitchingItsOwnObjectOffWhenEnabledLeavesTheRestOff) {
    GameObject& box = scene.createObject("Box");
    box.setActive(false);
    // Added before the probe, so the object is already off again when the probe's turn would come.
    box.addComponent<SelfHider>();
    box.addComponent<LifeProbe>();
    scene.createObject("Inner", &box).addComponent<LifeProbe>();

    box.setActive(true);
    EXPECT_FALSE(box.activeInHierarchy());
    frames(2);
    for (const char* name : {"Box", "Inner"}) {
        EXPECT_EQ(countOf(name, "start"), 0) << name;
        EXPECT_EQ(countOf(name, "frame"), 0) << name;
        // Whether the probe was enabled for a moment is left open; what is required is that an
        // enable is matched by a disable.
        EXPECT_EQ(countOf(name, "enable"), countOf(name, "disable")) << name;
    }
    EXPECT_FALSE(box.getComponent<LifeProbe>()->isActiveAndEnabled());
}

TEST_F(Lifecycle, ComponentSwitchingItsObjectBackOnWhenDisabledLeavesTheRestOn) {
    GameObject& box = scene.createObject("Box");
    box.addComponent<Clinger>();
    auto& probe = box.addComponent<LifeProbe>();
    frame();
    box.setActive(false);
    EXPECT_TRUE(box.activeSelf());
    EXPECT_TRUE(probe.isActiveAndEnabled());
    frame();
    // Clinger was added first and has the object back on before the probe's turn, so the probe
    // sees no disable, no second enable and no gap in its frame calls.
    EXPECT_EQ(eventsOf("Box"), (Events{"create -1", "enable -1", "start 0", "frame 0", "frame 1"}));
}

// Callbacks that add components or objects while things go down: the added
// ones come up and go down like the others.
TEST_F(Lifecycle, AddingWhileSwitchingOffIsSafe) {
    GameObject& box = scene.createObject("Box");
    box.addComponent<Leaver>();
    frame();
    box.setActive(false);  // onDisable adds a probe: not created while off
    // The leaver and the probe it has just added, which waits uncreated on the inactive object.
    EXPECT_EQ(box.components().size(), 2u);
    EXPECT_EQ(eventsOf("Box"), Events{});
    box.setActive(true);  // brings up the new probe; no disable on the way
    frame();
    EXPECT_EQ(eventsOf("Box"), (Events{"create 0", "enable 0", "start 1", "frame 1"}));
}

TEST_F(Lifecycle, AddingWhileBeingDestroyedIsSafe) {
    GameObject& box = scene.createObject("Box");
    box.addComponent<Leaver>();
    box.destroy();
    // Ends frame 0 with the removal: onDisable puts a probe on the box, then onDestroy puts Puff
    // in the scene.
    frame();
    EXPECT_EQ(scene.find("Box"), nullptr);
    // The probe added to the doomed object was never created.
    EXPECT_EQ(eventsOf("Box"), Events{});
    // The puff made by onDestroy lives on in the scene.
    ASSERT_NE(scene.find("Puff"), nullptr);
    frame();
    // Puff comes up during the clean-up of frame 0 and starts in frame 1 like any object made
    // during a frame.
    EXPECT_EQ(eventsOf("Puff"), (Events{"create 0", "enable 0", "start 1", "frame 1"}));
}

TEST_F(Lifecycle, ChildMadeUnderADoomedObjectGoesWithIt) {
    GameObject& box = scene.createObject("Box");
    box.addComponent<Mourner>();
    scene.createObject("Other");
    box.destroy();
    frame();
    // Other alone remains. Orphan was added to the scene while Box was on its way out and had to
    // leave in the same clean-up, without its probe ever being created.
    ASSERT_EQ(scene.objects().size(), 1u);
    EXPECT_EQ(scene.objects()[0]->path(), "Other");
    EXPECT_EQ(eventsOf("Orphan"), Events{});
}

TEST_F(Lifecycle, AddingWhileTheSceneUnloadsIsSafe) {
    const int count = 20;
    for (int i = 0; i < count; ++i) {
        scene.createObject("Leaver" + std::to_string(i)).addComponent<Leaver>();
    }
    frame();
    // Unloading waits for the end of the next frame. There the twenty leavers add twenty probes
    // and twenty new objects, so the scene grows while it is being emptied.
    scenes::unload("Stage");
    frame();
    EXPECT_TRUE(scenes::loaded().empty());
    // Whatever came up while the scene went down went down with it.
    EXPECT_EQ(countOf("Puff", "create"), count);
    // The totals cover all the Puffs together: twenty created, twenty disabled, twenty destroyed.
    EXPECT_EQ(countOf("Puff", "destroy"), count);
    EXPECT_EQ(countOf("Puff", "disable"), count);
    for (int i = 0; i < count; ++i) {
        const std::string name = "Leaver" + std::to_string(i);
        // A probe added on the way down may or may not have been created; the rule is that creates
        // and destroys balance for each leaver.
        EXPECT_EQ(countOf(name, "create"), countOf(name, "destroy")) << name;
    }
}

}  // namespace
}  // namespace ft::test
