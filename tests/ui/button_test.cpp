// Buttons through scripted pointer input: clicks raise onClick bound in a
// scene, the topmost element takes the press, a taken press starts no world
// drag, and the state sprites show on the target graphic.
#include <map>
#include <string>
#include <vector>

#include "engine/ui/ui_draw.h"
#include "platform/texture.h"
#include "ui_fixture.h"

namespace ft::uitest {
namespace {

using Calls = std::vector<std::string>;

// Notes the frames on which it is dragged.
class UiTestDragged : public Component {
public:
    // Engine frame numbers, one for each onDrag. The tests ask whether the list is empty, that is,
    // whether the press got past the interface to the world.
    std::vector<long long> frames;
    void onDrag() override { frames.push_back(engine::Engine::current().frame()); }
};

FT_COMPONENT(UiTestDragged, "UiTestDragged") {}

class UiButton : public UiFixture {};

// The button of a scene file: the canvas's child "Play", 200 x 100 with its
// lower-left corner at (100, 100), bound to Recorder.Note(7).
constexpr const char* kClickScene = R"({
  "version": 1,
  "objects": [
    {"name": "Recorder", "components": [{"kind": "UiTestRecorder"}]},
    {"name": "Canvas", "components": [{"kind": "Canvas", "fields": {"sortingOrder": 1}}]},
    {
      "name": "Play",
      "parent": "Canvas",
      "components": [
        {"kind": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
          "pivot": [0, 0], "anchoredPosition": [100, 100], "sizeDelta": [200, 100]}},
        {"kind": "Image", "fields": {"color": [1, 0.8, 0.2, 1]}},
        {"kind": "Button", "fields": {"targetGraphic": "Canvas/Play",
          "onClick": [{"object": "Recorder", "method": "Note", "argument": 7}]}}
      ]
    }
  ]
})";

// A click needs both the press and the release on the button; where the pointer goes between them
// does not matter. The rectangle is half-open: with its corner at (100, 100) and a size of 200 x
// 100, (100, 100) is in and (300, 200) is out.
TEST_F(UiButton, AClickInTheSceneCallsTheBoundMethodWithItsArgument) {
    struct Case {
        const char* name;
        std::map<long long, Step> steps;
        Calls expected;
    };
    const Vec2 in{150.0f, 150.0f};
    const Vec2 in2{290.0f, 195.0f};
    const Vec2 out{350.0f, 150.0f};
    const std::vector<Case> cases = {
        {"tap inside", {{0, {Act::Down, in}}, {2, {Act::Up, in}}}, {"Note(7)"}},
        {"moves within, released inside",
         {{0, {Act::Down, in}}, {1, {Act::Move, in2}}, {2, {Act::Up, in2}}},
         {"Note(7)"}},
        {"released outside",
         {{0, {Act::Down, in}}, {1, {Act::Move, out}}, {2, {Act::Up, out}}},
         {}},
        {"leaves and comes back",
         {{0, {Act::Down, in}}, {1, {Act::Move, out}}, {2, {Act::Move, in}}, {3, {Act::Up, in}}},
         {"Note(7)"}},
        {"pressed outside, released inside",
         {{0, {Act::Down, out}}, {1, {Act::Move, in}}, {2, {Act::Up, in}}},
         {}},
        {"the lower-left corner is inside",
         {{0, {Act::Down, {100, 100}}}, {1, {Act::Up, {100, 100}}}},
         {"Note(7)"}},
        {"the upper-right edge is outside",
         {{0, {Act::Down, {300, 200}}}, {1, {Act::Up, {300, 200}}}},
         {}},
    };
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // first load.
    std::ofstream(content_ / "scenes" / "UiClick.json") << kClickScene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenes::load("UiClick");
        engine().runFrame();
        // Looked up again in each round, because loading the scene afresh brings a new recorder
        // with an empty call list.
        auto* rec = scenes::findFirst<UiTestRecorder>();
        ASSERT_NE(rec, nullptr);
        play(c.steps, 6);
        EXPECT_EQ(rec->calls, c.expected);
    }
    EXPECT_EQ(errors(), 0);
}

// Where the press began decides who gets the whole gesture. Both cases move to (600, 400) and
// release there, away from the button; only the place of the press differs.
TEST_F(UiButton, APressTakenByTheInterfaceStartsNoWorldDrag) {
    GameObject& root = canvas("Canvas");
    Button& b = button(root, "Button", {100.0f, 100.0f}, {100.0f, 100.0f});
    bind(b.onClick, "Ping");
    // The world object behind the whole screen.
    auto& dragged = scene().createObject("World").addComponent<UiTestDragged>();
    // The picker returns the world object for any point, so only the interface can keep a drag
    // from it.
    engine().setPicker([&dragged](Vec2) { return &dragged.gameObject(); });
    engine().runFrame();

    struct Case {
        const char* name;
        Vec2 at;
        bool taken;
    };
    for (const Case& c : {Case{"over the button", {150.0f, 150.0f}, true},
                          Case{"beside it", {50.0f, 150.0f}, false}}) {
        SCOPED_TRACE(c.name);
        dragged.frames.clear();
        std::vector<bool> taken;
        // Frames: 0 down, 1 and 2 held (moving over the world), 3 up, 4 after.
        const long long first = engine().frame() + 1;
        // The next runFrame() carries the number after the current one, so frame - first counts
        // from 0 in each round. Frame 2 gets no event, and the pointer simply stays down.
        engine().setInputFeeder([&, first](long long frame, engine::InputState& in) {
            const long long f = frame - first;
            if (f == 0) {
                in.pointerDown(c.at);
            } else if (f == 1) {
                in.pointerMove({600.0f, 400.0f});
            } else if (f == 3) {
                in.pointerUp({600.0f, 400.0f});
            }
        });
        for (int i = 0; i < 5; ++i) {
            engine().runFrame();
            taken.push_back(ui::pointerTaken());
        }
        // The feeder refers to this round's locals, so it has to go before they do.
        engine().setInputFeeder(nullptr);
        // Taken from the press to its release frame, and then no more.
        EXPECT_EQ(taken, (std::vector<bool>{c.taken, c.taken, c.taken, c.taken, false}));
        // The button keeps its press after the pointer has left it, so the world object sees no
        // drag; the press beside it gives at least one.
        EXPECT_EQ(dragged.frames.empty(), c.taken);
    }
    EXPECT_TRUE(recorder().calls.empty());  // both released away from the button
}

// Both buttons are 200 x 200 squares that cover the tap, so the list of clicks shows who won and
// that the other heard nothing. In the first row the older canvas wins by its order of 2 against
// 1; with equal orders it loses, as the second row shows.
TEST_F(UiButton, ThePressGoesToTheTopmostElementOnly) {
    struct Case {
        const char* name;
        int firstOrder;
        int secondOrder;
        bool nested;  // the second is a child of the first (same canvas)
        const char* clicked;
    };
    const std::vector<Case> cases = {
        {"higher sorting order wins", 2, 1, false, "First"},
        {"equal order: the later canvas wins", 0, 0, false, "Second"},
        {"within a canvas the child is drawn on top", 0, 0, true, "Second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene& s = scenes::create(std::string("UiTop") + c.name);
        GameObject& one = s.createObject("CanvasOne");
        one.addComponent<Canvas>().sortingOrder = c.firstOrder;
        GameObject* parentOfSecond = &one;
        // When nested, Second becomes a child of First itself and secondOrder is not used.
        if (!c.nested) {
            parentOfSecond = &s.createObject("CanvasTwo");
            parentOfSecond->addComponent<Canvas>().sortingOrder = c.secondOrder;
        }
        std::vector<std::string> clicks;
        auto make = [&](GameObject& parent, const char* name) {
            GameObject& o = s.createObject(name, &parent);
            auto& t = o.addComponent<RectTransform>();
            t.sizeDelta = {200.0f, 200.0f};  // centred on its parent
            o.addComponent<Image>();
            auto& b = o.addComponent<Button>();
            b.onClick.addListener(b, [&clicks, name](const MethodArg&) { clicks.push_back(name); });
            return &o;
        };
        GameObject* first = make(one, "First");
        make(c.nested ? *first : *parentOfSecond, "Second");
        engine().runFrame();
        tap({640.0f, 360.0f});
        EXPECT_EQ(clicks, (Calls{c.clicked}));
        // This round's canvases must be gone before the next, whose buttons cover the same tap
        // point.
        scenes::unload(s.name());
        engine().runFrame();
    }
}

// The first three rows switch off the button itself, so click() from code does nothing either. The
// last three only take away what the pointer can hit, and click() still calls the listener. In all
// six the press falls through and drags the world object.
TEST_F(UiButton, ButtonsThatSitOutLetThePressReachTheWorld) {
    struct Case {
        const char* name;
        void (*change)(Button&);
        bool codeClicks;  // Button::click() still works
    };
    const std::vector<Case> cases = {
        {"not interactable", [](Button& b) { b.interactable = false; }, false},
        {"switched off", [](Button& b) { b.setEnabled(false); }, false},
        {"object inactive", [](Button& b) { b.gameObject().setActive(false); }, false},
        {"graphic no raycast target",
         [](Button& b) { b.gameObject().getComponent<Image>()->raycastTarget = false; }, true},
        {"graphic switched off",
         [](Button& b) { b.gameObject().getComponent<Image>()->setEnabled(false); }, true},
        {"canvas switched off",
         [](Button& b) { b.gameObject().parent()->getComponent<Canvas>()->setEnabled(false); },
         true},
    };
    auto& dragged = scene().createObject("World").addComponent<UiTestDragged>();
    engine().setPicker([&dragged](Vec2) { return &dragged.gameObject(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& root = canvas(std::string("Canvas ") + c.name);
        Button& b = button(root, "B", {0.0f, 0.0f}, {100.0f, 100.0f});
        int clicks = 0;
        b.onClick.addListener(b, [&clicks](const MethodArg&) { ++clicks; });
        engine().runFrame();
        c.change(b);
        // The world object is shared by all rows, so its list is cleared before each tap.
        dragged.frames.clear();
        tap({50.0f, 50.0f});
        EXPECT_EQ(clicks, 0);
        EXPECT_FALSE(dragged.frames.empty());
        b.click();
        EXPECT_EQ(clicks, c.codeClicks ? 1 : 0);
        root.destroy();
        engine().runFrame();
    }
}

// Each play() goes on from the pointer state the last one left, so the order of the steps matters:
// press, leave, return and release, hover, leave, press elsewhere. The image's own sprite shows
// when no state applies or the state's sprite is unset.
TEST_F(UiButton, StateSpritesShowOnTheTargetGraphicWhichKeepsItsOwnSprite) {
    GameObject& root = canvas("Canvas");
    Button& b = button(root, "B", {0.0f, 0.0f}, {100.0f, 100.0f});
    Image& image = *b.gameObject().getComponent<Image>();
    Ref<Texture> texture = Texture::create(scene(), 4, 4);
    // All five sprites share one texture and one rectangle, so only their addresses tell them
    // apart, which is what shown() returns.
    auto sprite = [&] { return Sprite::create(scene(), texture, {0, 0, 4, 4}, {0.5f, 0.5f}, 100); };
    const Ref<Sprite> own = sprite();
    const Ref<Sprite> highlighted = sprite();
    const Ref<Sprite> pressed = sprite();
    const Ref<Sprite> selected = sprite();
    const Ref<Sprite> disabled = sprite();
    image.setSprite(own);
    b.setStateSprites(highlighted, pressed, selected, disabled);
    engine().runFrame();

    auto shown = [&] { return engine::shownSprite(image).get(); };
    const Vec2 in{50.0f, 50.0f};
    const Vec2 out{500.0f, 500.0f};
    EXPECT_EQ(shown(), own.get());
    play({{0, {Act::Down, in}}}, 1);
    EXPECT_EQ(shown(), pressed.get());
    play({{0, {Act::Move, out}}}, 1);  // held, but off it
    EXPECT_EQ(shown(), own.get());
    // Leaving the button did not end the press, so coming back and releasing on the next frame
    // still clicks.
    play({{0, {Act::Move, in}}, {1, {Act::Up, in}}}, 2);
    // Released over it: clicked, so selected.
    EXPECT_TRUE(b.isSelected());
    EXPECT_EQ(shown(), selected.get());
    // A mouse moving over it with nothing held highlights it.
    play({{0, {Act::Move, {60.0f, 60.0f}}}}, 1);
    EXPECT_TRUE(b.isHighlighted());
    // Highlighted wins over selected. The selection lasts underneath: moving off the button brings
    // its sprite back.
    EXPECT_EQ(shown(), highlighted.get());
    play({{0, {Act::Move, out}}}, 1);
    EXPECT_EQ(shown(), selected.get());
    // A press elsewhere ends the selection.
    play({{0, {Act::Down, out}}, {1, {Act::Up, out}}}, 2);
    EXPECT_EQ(shown(), own.get());
    b.interactable = false;
    // No frame runs between the change and this check, so the shown sprite follows the button's
    // fields at the moment of asking.
    EXPECT_EQ(shown(), disabled.get());
    // An unset state sprite leaves the own one.
    b.disabledSprite = nullptr;
    EXPECT_EQ(shown(), own.get());
    // The state sprites were not written into the image; its own field still holds the first
    // sprite.
    EXPECT_EQ(image.sprite.get(), own.get());
}

// The rectangle that counts is the target graphic's, not the button object's. Holder covers (0, 0)
// to (50, 50) and Face (400, 400) to (450, 450), so the tap at 25 does nothing and the one at 425
// clicks.
TEST_F(UiButton, ATargetGraphicOnAnotherObjectIsWhereItIsPressed) {
    GameObject& root = canvas("Canvas");
    GameObject& holder = box(root, "Holder", {0.0f, 0.0f}, {50.0f, 50.0f});
    auto& b = holder.addComponent<Button>();
    GameObject& face = box(root, "Face", {400.0f, 400.0f}, {50.0f, 50.0f});
    b.targetGraphic = Ref<Image>(&face.addComponent<Image>());
    bind(b.onClick, "Ping");
    engine().runFrame();

    tap({25.0f, 25.0f});
    EXPECT_TRUE(recorder().calls.empty());
    tap({425.0f, 425.0f});
    EXPECT_EQ(recorder().calls, (Calls{"Ping()"}));

    // Once that graphic is gone the button cannot be pressed at all.
    face.destroy();
    engine().runFrame();
    // Neither place clicks now: the button does not fall back to its own object's rectangle, and
    // the list still holds the single earlier call.
    tap({425.0f, 425.0f});
    tap({25.0f, 25.0f});
    EXPECT_EQ(recorder().calls, (Calls{"Ping()"}));
}

// A press taken by the interface stays taken until its release, even when the button it began on
// is gone.
TEST_F(UiButton, AButtonDestroyedWhileHeldKeepsThePressAndNeverClicks) {
    GameObject& root = canvas("Canvas");
    Button& b = button(root, "B", {0.0f, 0.0f}, {100.0f, 100.0f});
    bind(b.onClick, "Ping");
    auto& dragged = scene().createObject("World").addComponent<UiTestDragged>();
    engine().setPicker([&dragged](Vec2) { return &dragged.gameObject(); });
    engine().runFrame();

    play({{0, {Act::Down, {50.0f, 50.0f}}}}, 1);
    b.gameObject().destroy();
    // The first of these two frames runs with the pointer held and the button destroyed, the
    // second releases at the same spot; the world object gets no drag from either.
    play({{1, {Act::Up, {50.0f, 50.0f}}}}, 2);
    EXPECT_TRUE(recorder().calls.empty());
    EXPECT_TRUE(dragged.frames.empty());
    EXPECT_EQ(errors(), 0);
}

}  // namespace
}  // namespace ft::uitest
