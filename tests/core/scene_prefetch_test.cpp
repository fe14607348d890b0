// Scenes built ahead: the names a scene file gives, a load at once that
// takes its scene ready-built and behaves as one built on the spot, and the
// cases where the ready-built scene must not be used (its file changed, its
// build failed).
#include "engine/core/scene_prefetch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/scene_manager.h"
#include "platform/asset.h"
#include "platform/kind.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/texture.h"
#include "platform/time.h"
#include "tests/core/engine_fixture.h"
#include "tests/draw/draw_fixture.h"

namespace ft::test {
namespace {

using Names = std::vector<std::string>;

std::vector<std::string>& created() {
    static std::vector<std::string> list;
    return list;
}

// Notes when its object joins the game, and with which label.
struct JoinProbe : Component {
    std::string label;
    void onCreate() override {
        created().push_back(label + " at " + std::to_string(time::frameCount()));
    }
};
FT_COMPONENT(JoinProbe, "CoreJoinProbe") {
    k.field("label", &JoinProbe::label);
}

std::string probeScene(const std::string& label, const std::string& names = "") {
    return R"({"objects": [{"name": "Root", "components": [
        {"kind": "CoreJoinProbe", "fields": {"label": ")" +
           label + R"("}}]})" + names + "]}";
}

// A scene whose file names others (here as its objects' names), the way a
// stage names its next one.
std::string namingScene(const Names& next) {
    std::string objects;
    for (const std::string& n : next) {
        objects += R"(, {"name": ")" + n + R"("})";
    }
    return probeScene("Menu", objects);
}

class ScenePrefetchTest : public EngineFixture {
protected:
    ScenePrefetchTest() { created().clear(); }
    ~ScenePrefetchTest() override { created().clear(); }

    engine::SceneManager& manager() { return engine().sceneManager(); }
    void settle() { manager().prefetch().settle(); }
};

TEST_F(ScenePrefetchTest, NamesAreTheStringsThatAreScenesOfTheContentFolder) {
    writeScene("One", probeScene("One"));
    writeScene("Two.16_9", probeScene("Two"));
    writeFile("escape.json", probeScene("Escape"));
    struct Case {
        const char* text;
        Names expected;
    };
    const Case cases[] = {
        {R"({"NextScene": "One", "TaketurnScene": ""})", {"One"}},
        {R"({"a": "Two.16_9", "b": "One", "c": "One"})", {"Two.16_9", "One"}},
        {R"({"a": "Two", "b": "Nope", "c": "../escape", "d": "On\"e", "One": 1})", {"One"}},
        {R"(["One)", {}},  // a string that never ends
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine::ScenePrefetch::namedScenes(c.text, content_), c.expected);
    }
}

// The load takes the scene built ahead; it joins on the same frame, and its
// objects are created on the same frame, as a scene built on the spot.
TEST_F(ScenePrefetchTest, LoadAtOnceTakesTheSceneTheJoinedSceneNames) {
    writeScene("One", probeScene("One"));
    writeScene("Two", probeScene("Two"));
    writeScene("Menu", namingScene({"One"}));
    ASSERT_TRUE(manager().loadNow("Menu"));
    settle();
    frames(2);
    const auto before = manager().costs();
    ASSERT_TRUE(manager().load("One", LoadMode::Single));
    EXPECT_EQ(manager().costs().builtAhead, before.builtAhead + 1);
    frame();
    // Two was not named: built on the spot.
    ASSERT_TRUE(manager().load("Two", LoadMode::Single));
    EXPECT_EQ(manager().costs().builtHere, before.builtHere + 1);
    frame();
    EXPECT_EQ(created(), (Names{"Menu at -1", "One at 2", "Two at 3"}));
    EXPECT_EQ(scenes::activeName(), "Two");
    EXPECT_EQ(errors(), 0) << errorText();
}

// A scene game code names at run time, prepared, is built ahead and kept
// through scene changes whose scene asks for it again in its first frame,
// until a load (at once or in the background) takes it; only the newest
// asks are kept.
TEST_F(ScenePrefetchTest, PreparedScenesWaitForTheirLoadThroughSceneChanges) {
    writeScene("Menu", namingScene({}));
    writeScene("Other", namingScene({}));
    for (int i = 0; i <= static_cast<int>(engine::ScenePrefetch::kMaxPrepared); ++i) {
        // Labelled with a name that is no scene, so no scene names itself.
        writeScene("Made" + std::to_string(i), probeScene("made " + std::to_string(i)));
    }
    ASSERT_TRUE(manager().loadNow("Menu"));
    frame();
    scenes::prepare("Made1");
    scenes::prepare("Made1");  // twice is once
    scenes::prepare("Made2");
    scenes::prepare("NoSuchScene");
    scenes::prepare("../outside");
    settle();
    ASSERT_TRUE(manager().loadNow("Other"));  // names neither
    // ...but its components ask for both again in its first frame.
    scenes::prepare("Made1");
    scenes::prepare("Made2");
    settle();
    frame();

    auto before = manager().costs();
    ASSERT_TRUE(manager().load("Made1", LoadMode::Single));
    EXPECT_EQ(manager().costs().builtAhead, before.builtAhead + 1);
    frame();
    const auto load = scenes::loadInBackground("Made2");
    for (int i = 0; i < 5000 && !load->isDone(); ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(load->isDone());
    // Taken once: the next load of it is built on the spot.
    before = manager().costs();
    ASSERT_TRUE(manager().load("Made1", LoadMode::Single));
    EXPECT_EQ(manager().costs().builtHere, before.builtHere + 1);
    frame();
    EXPECT_EQ(errors(), 0) << errorText();

    // The oldest of more asks than are kept is let go.
    for (int i = 0; i <= static_cast<int>(engine::ScenePrefetch::kMaxPrepared); ++i) {
        scenes::prepare("Made" + std::to_string(i));
    }
    settle();
    before = manager().costs();
    ASSERT_TRUE(manager().load("Made0", LoadMode::Single));
    ASSERT_TRUE(manager().load("Made3", LoadMode::Additive));
    EXPECT_EQ(manager().costs().builtHere, before.builtHere + 1);
    EXPECT_EQ(manager().costs().builtAhead, before.builtAhead + 1);
    frame();
    EXPECT_FALSE(manager().load("NoSuchScene", LoadMode::Single));
    EXPECT_EQ(errors(), 1) << "the load reports it, the build ahead did not";
}

// Prepared scenes are what the screen shown can reach: when a scene replaces
// the others, those that nothing asks for again by the end of its first
// frame are let go (the next load builds them on the spot), whether built
// already or still waiting; one that its file names stays built.
TEST_F(ScenePrefetchTest, PreparedScenesNothingAsksForAgainGoWithTheirScreen) {
    writeScene("Made1", probeScene("made 1"));
    writeScene("Made2", probeScene("made 2"));
    writeScene("Named", probeScene("named"));
    writeScene("Menu", namingScene({}));
    writeScene("Stage", namingScene({"Named"}));
    ASSERT_TRUE(manager().loadNow("Menu"));
    frame();
    for (const char* name : {"Made1", "Made2", "Named"}) {
        scenes::prepare(name);
    }
    settle();
    ASSERT_TRUE(manager().loadNow("Stage"));
    frame();
    scenes::prepare("Made2");  // asked again after the first frame: too late
    settle();
    frame();
    auto before = manager().costs();
    ASSERT_TRUE(manager().load("Made1", LoadMode::Additive));
    EXPECT_EQ(manager().costs().builtHere, before.builtHere + 1) << "Made1 was let go";
    ASSERT_TRUE(manager().load("Named", LoadMode::Additive));
    EXPECT_EQ(manager().costs().builtAhead, before.builtAhead + 1) << "its file names it";
    ASSERT_TRUE(manager().load("Made2", LoadMode::Additive));
    EXPECT_EQ(manager().costs().builtAhead, before.builtAhead + 2) << "asked again, built again";
    frame();
    EXPECT_EQ(errors(), 0) << errorText();
}

// A scene file that changed after it was built ahead is read again, and a
// scene whose build ahead failed is reported by the load, once.
TEST_F(ScenePrefetchTest, ChangedOrBrokenScenesAreBuiltOnTheSpot) {
    writeScene("One", probeScene("One"));
    writeScene("Broken", R"({"objects": [{"name": "A", "components": [{"kind": "NoSuchKind"}]}]})");
    writeScene("Menu", namingScene({"One", "Broken"}));
    ASSERT_TRUE(manager().loadNow("Menu"));
    settle();
    EXPECT_EQ(errors(), 0) << "a build ahead reports nothing: " << errorText();

    writeScene("One", probeScene("One, edited"));
    const auto before = manager().costs();
    EXPECT_FALSE(manager().load("Broken", LoadMode::Single));
    EXPECT_EQ(errors(), 1) << errorText();
    EXPECT_EQ(errors("NoSuchKind"), 1);
    ASSERT_TRUE(manager().load("One", LoadMode::Single));
    EXPECT_EQ(manager().costs().builtHere, before.builtHere + 2);
    EXPECT_EQ(manager().costs().builtAhead, before.builtAhead);
    frame();
    EXPECT_EQ(created().back(), "One, edited at 0");
}

// Waiting its turn (headless runs): a load asked for before the scene it
// names has been built ahead, or even read, takes the scene from the thread
// rather than building it a second time; broken or unnamed scenes still come
// back empty, for the load to build and report.
TEST_F(ScenePrefetchTest, WaitingItsTurnTakesWhatIsOnItsWayInsteadOfBuildingItAgain) {
    writeScene("One", probeScene("One"));
    writeScene("Two", probeScene("Two"));
    writeScene("Three", probeScene("Three"));
    writeScene("Broken", R"({"objects": [{"name": "A", "components": [{"kind": "NoSuchKind"}]}]})");
    writeScene("Menu", namingScene({"One", "Two", "Broken", "Three"}));
    const auto file = [&](const char* name) {
        return content_ / "scenes" / (std::string(name) + ".json");
    };
    struct Case {
        const char* name;
        bool built;  // what a headless load finds
    };
    const Case cases[] = {{"Three", true}, {"One", true}, {"Broken", false}, {"Mainmenu", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 5; ++round) {
            engine::ScenePrefetch prefetch(content_, engine().assets());
            prefetch.follow(file("Menu"), true);
            const auto scene = prefetch.take(c.name, file(c.name), true);
            EXPECT_EQ(scene != nullptr, c.built) << "round " << round;
            if (scene) {
                EXPECT_EQ(scene->name(), c.name);
            }
        }
    }
    EXPECT_EQ(errors(), 0) << errorText();
}

// Holds the thread that builds its scene until the test lets it go (or a
// few seconds pass), so a build can be kept in hand.
std::atomic<bool> gateEntered{false};
std::atomic<bool> gateOpen{false};
std::atomic<bool> gatePassed{false};
struct BuildGate : Component {
    void onBuilt() override {
        gateEntered.store(true);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!gateOpen.load() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        gatePassed.store(true);
    }
};
FT_COMPONENT(BuildGate, "CoreBuildGate") {}

// Headless, a load at once of a scene waiting its turn behind a long build
// (a menu's big pictures) does not wait for that build: it is built beside
// it, and the long one still arrives for its own load.
TEST_F(ScenePrefetchTest, WaitingItsTurnBehindALongBuildIsBuiltBesideIt) {
    writeScene("Slow",
               R"({"objects": [{"name": "A", "components": [{"kind": "CoreBuildGate"}]}]})");
    writeScene("Quick", probeScene("Quick"));
    writeScene("Menu", namingScene({"Slow", "Quick"}));
    const auto file = [&](const char* name) {
        return content_ / "scenes" / (std::string(name) + ".json");
    };
    gateEntered.store(false);
    gateOpen.store(false);
    gatePassed.store(false);
    engine::ScenePrefetch prefetch(content_, engine().assets());
    prefetch.follow(file("Menu"), true);
    while (!gateEntered.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const auto quick = prefetch.take("Quick", file("Quick"), true);
    EXPECT_FALSE(gatePassed.load()) << "the load waited for the build in hand";
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->name(), "Quick");
    gateOpen.store(true);
    const auto slow = prefetch.take("Slow", file("Slow"), true);
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(slow->name(), "Slow");
    EXPECT_EQ(errors(), 0) << errorText();
}

// As a window runs, a load at once of the scene being built ahead right then
// does not wait for that build: the frames end with their scene changes held
// back (the menu stays; asking again is the same change), and the scene
// joins, once, at the end of the first frame that finds it built.
TEST_F(ScenePrefetchTest, AWindowsLoadAtOnceDoesNotWaitForTheBuildInHand) {
    ASSERT_FALSE(engine().config().settleBackgroundLoads);
    writeScene("Slow", R"({"objects": [{"name": "A", "components": [{"kind": "CoreBuildGate"},
        {"kind": "CoreJoinProbe", "fields": {"label": "Slow"}}]}]})");
    writeScene("Menu", namingScene({"Slow"}));
    gateEntered.store(false);
    gateOpen.store(false);
    gatePassed.store(false);
    ASSERT_TRUE(manager().loadNow("Menu"));
    const long long builtHere = manager().costs().builtHere;
    while (!gateEntered.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(manager().load("Slow", LoadMode::Single));
    frame();
    ASSERT_TRUE(manager().load("Slow", LoadMode::Single));
    frame();
    EXPECT_FALSE(gatePassed.load()) << "a frame waited for the build in hand";
    EXPECT_EQ(scenes::activeName(), "Menu");
    gateOpen.store(true);
    settle();
    frame();
    EXPECT_EQ(scenes::activeName(), "Slow");
    frame();
    EXPECT_EQ(created(), (Names{"Menu at -1", "Slow at 2"}));
    EXPECT_EQ(manager().costs().builtHere, builtHere) << "built a second time on the main thread";
    EXPECT_EQ(errors(), 0) << errorText();
}

// A scene built ahead holds its pictures' file bytes, not their texels,
// until a load takes it: they are decoded then, off the main thread (as a
// window runs the load is held back meanwhile, and the scene is not built
// again), the same texels as read on the spot. A picture the shown scene
// uses too stays as it is.
TEST_F(ScenePrefetchTest, AScenesPicturesAreDecodedWhenALoadTakesIt) {
    const auto file = content_ / "art/far.png";
    drawtest::writePng(file, 64, 32, [](int x, int) {
        return x < 32 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 0.5f};
    });
    drawtest::writePng(content_ / "art/both.png", 8, 8, [](int, int) { return Color{0, 1, 0, 1}; });
    const auto picture = [](const std::string& name, const std::string& art) {
        return R"({"name": ")" + name +
               R"(", "components": [{"kind": "SpriteRenderer", "fields": {"sprite": ")" + art +
               R"("}}]})";
    };
    writeScene("Far", R"({"objects": [)" + picture("Far", "art/far.png") + ", " +
                          picture("Both", "art/both.png") + "]}");
    writeScene("Menu",
               R"({"objects": [)" + picture("Both", "art/both.png") + R"(, {"name": "Far"}]})");
    ASSERT_TRUE(manager().loadNow("Menu"));
    settle();
    const Ref<Texture> far = assets::load<Texture>("art/far.png");
    const Ref<Texture> both = assets::load<Texture>("art/both.png");
    EXPECT_TRUE(far->unfinished());
    EXPECT_TRUE(far->bytesLetGo());
    EXPECT_FALSE(both->unfinished());
    EXPECT_FALSE(both->bytesLetGo());
    const long long builtHere = manager().costs().builtHere;
    ASSERT_TRUE(manager().load("Far", LoadMode::Single));
    for (int i = 0; i < 600 && scenes::activeName() != "Far"; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(scenes::activeName(), "Far");
    EXPECT_EQ(manager().costs().builtHere, builtHere);
    EXPECT_FALSE(far->unfinished());
    EXPECT_FALSE(far->bytesLetGo()) << "decoded before it joined";
    EXPECT_EQ(far->uploadedBytes(), Texture::loadFile(file)->uploadedBytes());
    EXPECT_EQ(errors(), 0) << errorText();
}

}  // namespace
}  // namespace ft::test
