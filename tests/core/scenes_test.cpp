// Scene changes as game code asks for them: loads at the end of the frame,
// single and additive, the scene clock, refused names, unloads, and loads in
// the background held back and released.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/excerpt.h"
#include "engine/core/scene_manager.h"
#include "engine/store/settings_store.h"
#include "platform/kind.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "tests/core/engine_fixture.h"

namespace ft::test {
namespace {

struct Seen {
    std::string scene;
    long long frame;
    float sceneTime;
    float gameTime;
};

std::vector<Seen>& seen() {
    static std::vector<Seen> list;
    return list;
}

// Notes the clocks in every frame call, and its scene's comings and goings.
struct ClockProbe : Component {
    std::string label;
    void onCreate() override { seen().push_back({"create " + label, time::frameCount(), 0, 0}); }
    void onFrame() override {
        seen().push_back({label, time::frameCount(), time::sceneTime(), time::gameTime()});
    }
    void onDestroy() override { seen().push_back({"destroy " + label, time::frameCount(), 0, 0}); }
};
FT_COMPONENT(ClockProbe, "CoreClockProbe") {
    k.field("label", &ClockProbe::label);
}

// Asks for a scene load in its frame call on frame `at`, and notes what the
// game looks like right after asking (kept outside: the load may replace it).
struct Loader : Component {
    long long at = -1;
    std::string scene;
    LoadMode mode = LoadMode::Single;
    static inline std::string activeAfterAsking;
    static inline std::size_t loadedAfterAsking = 0;
    void onFrame() override {
        if (time::frameCount() == at) {
            scenes::load(scene, mode);
            activeAfterAsking = scenes::activeName();
            loadedAfterAsking = scenes::loaded().size();
        }
    }
};
FT_COMPONENT(Loader, "CoreLoader") {}

// Watches a background load from inside the frame (the watcher goes with
// its scene when the load replaces it, so what it sees is kept outside).
std::vector<bool>& doneInFrame() {
    static std::vector<bool> list;
    return list;
}

struct LoadWatcher : Component {
    std::shared_ptr<SceneLoad> load;
    void onFrame() override {
        if (load) {
            doneInFrame().push_back(load->isDone());
        }
    }
};
FT_COMPONENT(LoadWatcher, "CoreLoadWatcher") {}

// Starts loading the next scene in the background as soon as it is enabled,
// the way a loading screen does.
std::vector<std::shared_ptr<SceneLoad>>& chained() {
    static std::vector<std::shared_ptr<SceneLoad>> list;
    return list;
}

struct ChainLoader : Component {
    std::vector<std::string> next;
    void onEnable() override {
        for (const std::string& name : next) {
            chained().push_back(scenes::loadInBackground(name, LoadMode::Additive));
        }
    }
};
FT_COMPONENT(ChainLoader, "CoreChainLoader") {
    k.field("next", &ChainLoader::next);
}

std::string probeScene(const std::string& label) {
    return R"({"objects": [{"name": ")" + label + R"(Root", "components": [
        {"kind": "CoreClockProbe", "fields": {"label": ")" +
           label + R"("}}]}]})";
}

std::vector<std::string> loadedNames() {
    std::vector<std::string> names;
    for (Scene* s : scenes::loaded()) {
        names.push_back(s->name());
    }
    return names;
}

using Names = std::vector<std::string>;

class Scenes : public EngineFixture {
protected:
    Scenes() : code(scenes::create("Code")) {
        seen().clear();
        for (const char* name : {"One", "Two", "Three"}) {
            writeScene(name, probeScene(name));
        }
    }
    ~Scenes() override { seen().clear(); }

    std::vector<Seen> seenOf(const std::string& label) const {
        std::vector<Seen> out;
        for (const Seen& s : seen()) {
            if (s.scene == label) {
                out.push_back(s);
            }
        }
        return out;
    }
    // Runs frames (letting the worker thread get on) until `done` holds;
    // false if it never does within a generous number of frames.
    bool frameUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    Scene& code;
};

TEST_F(Scenes, LoadTakesEffectAtTheEndOfTheFrameAndReplacesEveryScene) {
    scenes::load("One", LoadMode::Additive);
    frame();
    ASSERT_EQ(loadedNames(), (Names{"Code", "One"}));
    GameObject& stage = code.createObject("Stage");
    auto& loader = stage.addComponent<Loader>();
    loader.at = 3;
    loader.scene = "Two";
    const Ref<GameObject> stageRef(stage);
    const Ref<Scene> codeRef(code);
    frames(3);  // frames 1..3: asked on frame 3

    EXPECT_EQ(Loader::activeAfterAsking, "Code");
    EXPECT_EQ(Loader::loadedAfterAsking, 2u);
    EXPECT_EQ(seenOf("One").back().frame, 3);  // One ran all of frame 3
    EXPECT_EQ(loadedNames(), Names{"Two"});
    EXPECT_EQ(scenes::activeName(), "Two");
    EXPECT_FALSE(stageRef.alive());
    EXPECT_FALSE(codeRef.alive());
    EXPECT_EQ(seenOf("destroy One").size(), 1u);
    ASSERT_EQ(seenOf("create Two").size(), 1u);
    EXPECT_EQ(seenOf("create Two")[0].frame, 3);
    EXPECT_TRUE(seenOf("Two").empty());
    frame();
    ASSERT_EQ(seenOf("Two").size(), 1u);
    EXPECT_EQ(seenOf("Two")[0].frame, 4);
}

TEST_F(Scenes, AdditiveLoadJoinsAndKeepsTheActiveScene) {
    scenes::load("One", LoadMode::Additive);
    scenes::load("Two", LoadMode::Additive);
    EXPECT_EQ(loadedNames(), Names{"Code"});
    frame();
    EXPECT_EQ(loadedNames(), (Names{"Code", "One", "Two"}));
    EXPECT_EQ(scenes::activeName(), "Code");
    frame();
    EXPECT_EQ(seenOf("One").size(), 1u);
    EXPECT_EQ(seenOf("Two").size(), 1u);

    scenes::load("Three");
    frame();
    EXPECT_EQ(loadedNames(), Names{"Three"});
    EXPECT_EQ(scenes::activeName(), "Three");
}

TEST_F(Scenes, SingleLoadRestartsTheSceneClockAndAdditiveDoesNot) {
    frames(5);
    scenes::load("One");
    frames(10);  // One joins at the end of frame 5
    scenes::load("Two", LoadMode::Additive);
    frames(5);  // Two joins at the end of frame 15
    scenes::load("Three");
    frames(3);  // Three replaces both at the end of frame 20 and runs 21, 22

    const auto one = seenOf("One");
    ASSERT_EQ(one.size(), 15u);
    EXPECT_EQ(one[0].frame, 6);
    EXPECT_EQ(one[0].sceneTime, 0.0f);
    EXPECT_FLOAT_EQ(one[14].sceneTime, 14.0f / 60);
    const auto two = seenOf("Two");
    ASSERT_EQ(two.size(), 5u);
    EXPECT_EQ(two[0].frame, 16);
    EXPECT_FLOAT_EQ(two[0].sceneTime, 10.0f / 60);  // joined: the clock goes on
    const auto three = seenOf("Three");
    ASSERT_EQ(three.size(), 2u);
    EXPECT_EQ(three[0].frame, 21);
    EXPECT_EQ(three[0].sceneTime, 0.0f);
    EXPECT_FLOAT_EQ(three[1].sceneTime, 1.0f / 60);
    EXPECT_FLOAT_EQ(three[0].gameTime, 21.0f / 60);  // the game clock does not restart
}

TEST_F(Scenes, RefusedNamesLogOneErrorAndChangeNothing) {
    // Files the refused names would reach if they were not checked.
    writeFile("escape.json", probeScene("Escape"));
    writeFile("scenes/sub/Inner.json", probeScene("Inner"));
    std::filesystem::create_directories(content_ / "scenes" / "Folder.json");
    const char* names[] = {
        "Nope", "../escape", "sub/Inner", "sub\\Inner", "One two", "",    ".",
        "..",   "x..y",      "One/",      "/One",       "One\n",   "Ünï", "Folder",
        "One*", "~One",      "One;rm",    "C:One",      "One\t",
    };
    for (const char* name : names) {
        SCOPED_TRACE(std::string("\"") + name + "\"");
        log_.clear();
        EXPECT_FALSE(engine().sceneManager().load(name, LoadMode::Single));
        EXPECT_EQ(errors(), 1) << errorText();
        // The name is quoted escaped: a newline in it cannot start a new line.
        EXPECT_EQ(errors(std::string("\"") + engine::excerpt(name) + "\""), 1) << errorText();
        scenes::load(name);
        frame();
        EXPECT_EQ(loadedNames(), Names{"Code"});
        EXPECT_EQ(scenes::activeName(), "Code");
        EXPECT_EQ(errors(), 2) << errorText();

        auto background = scenes::loadInBackground(name);
        ASSERT_NE(background, nullptr);
        EXPECT_TRUE(background->failed());
        EXPECT_FALSE(background->isDone());
        EXPECT_EQ(errors(), 3) << errorText();
    }
    frame();
    EXPECT_EQ(loadedNames(), Names{"Code"});
    EXPECT_TRUE(seen().empty());
}

TEST_F(Scenes, UnloadByNameAtTheEndOfTheFrame) {
    scenes::load("One", LoadMode::Additive);
    scenes::load("Two", LoadMode::Additive);
    frame();
    scenes::setActive(*scenes::loaded()[1]);
    EXPECT_EQ(scenes::activeName(), "One");

    scenes::unload("One");
    EXPECT_EQ(loadedNames(), (Names{"Code", "One", "Two"}));
    frame();
    EXPECT_EQ(loadedNames(), (Names{"Code", "Two"}));
    EXPECT_EQ(seenOf("destroy One").size(), 1u);
    EXPECT_EQ(seenOf("destroy Two").size(), 0u);
    EXPECT_EQ(scenes::activeName(), "Code");  // the first loaded takes over

    scenes::unload("One");
    scenes::unload("Never");
    EXPECT_EQ(errors(), 2) << errorText();
    EXPECT_EQ(errors("\"Never\""), 1);
    frame();
    EXPECT_EQ(loadedNames(), (Names{"Code", "Two"}));
}

TEST_F(Scenes, HeldBackgroundLoadStopsAtNineTenthsUntilReleased) {
    auto& watcher = code.createObject("Watcher").addComponent<LoadWatcher>();
    auto load = scenes::loadInBackground("Two");
    ASSERT_NE(load, nullptr);
    load->setAllowActivation(false);
    watcher.load = load;
    EXPECT_EQ(load->sceneName(), "Two");
    EXPECT_FALSE(load->allowActivation());

    ASSERT_TRUE(frameUntil([&] { return load->progress() >= 0.9f; }));
    frames(30);  // built and waiting: it must stay held
    EXPECT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_FALSE(load->failed());
    EXPECT_EQ(loadedNames(), Names{"Code"});
    EXPECT_TRUE(seen().empty());  // nothing of Two was created

    load->setAllowActivation(true);
    doneInFrame().clear();
    ASSERT_TRUE(frameUntil([&] { return load->isDone(); }));
    EXPECT_EQ(load->progress(), 1.0f);
    EXPECT_FALSE(load->failed());
    EXPECT_EQ(loadedNames(), Names{"Two"});
    // Not done inside any frame of Code's: it joined at the end of one.
    EXPECT_FALSE(doneInFrame().empty());
    for (bool done : doneInFrame()) {
        EXPECT_FALSE(done);
    }
    frame();
    EXPECT_EQ(seenOf("Two").size(), 1u);
    EXPECT_EQ(seenOf("Two")[0].sceneTime, 0.0f);
    EXPECT_EQ(errors(), 0) << errorText();
}

// A held load can only be released through its handle. When the scene that
// asked for it goes and takes the only handle with it, nothing can ever
// release it: the engine lets it go instead of keeping a built scene (and
// busy()) forever. A load nobody holds back, or whose handle someone else
// still has, goes on as asked.
TEST_F(Scenes, HeldLoadWhoseAskerGoesIsLetGo) {
    struct Case {
        const char* what;
        bool held;
        bool handleKeptElsewhere;
        Names loadedAtTheEnd;
    };
    const Case cases[] = {
        {"held, the asker had the only handle", true, false, {"One"}},
        {"not held, the asker had the only handle", false, false, {"Two"}},
        {"held, its handle kept elsewhere, then released", true, true, {"Two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seen().clear();
        Scene& asker = scenes::create("Asker");
        auto& watcher = asker.createObject("Watcher").addComponent<LoadWatcher>();
        watcher.load = scenes::loadInBackground("Two");
        watcher.load->setAllowActivation(!c.held);
        const std::weak_ptr<SceneLoad> handle = watcher.load;
        std::shared_ptr<SceneLoad> kept = c.handleKeptElsewhere ? watcher.load : nullptr;
        scenes::load("One");  // leaves Asker (and every other scene) at the end of the frame
        frame();
        ASSERT_TRUE(frameUntil(
            [&] { return !engine().sceneManager().busy() || (kept && kept->progress() >= 0.9f); }));
        if (kept) {
            frames(5);
            EXPECT_TRUE(engine().sceneManager().busy());
            EXPECT_FALSE(kept->isDone());
            kept->setAllowActivation(true);
            ASSERT_TRUE(frameUntil([&] { return kept->isDone(); }));
            kept.reset();
        }
        frame();
        EXPECT_EQ(loadedNames(), c.loadedAtTheEnd);
        EXPECT_FALSE(engine().sceneManager().busy());
        EXPECT_TRUE(handle.expired()) << "the engine still keeps the load";
        EXPECT_EQ(seenOf("create Two").size(), c.loadedAtTheEnd == Names{"Two"} ? 1u : 0u);
    }
    EXPECT_EQ(errors(), 0) << errorText();
}

// A background load of a scene that was being built ahead, whose build ahead
// is let go meanwhile (the next scene does not name it), still finishes.
TEST_F(Scenes, BackgroundLoadFinishesWhenItsBuildAheadIsLetGo) {
    writeScene("Menu", R"({"objects": [{"name": "Root", "components": [
        {"kind": "CoreClockProbe", "fields": {"label": "Two"}}]}]})");
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(engine().sceneManager().loadNow("Menu"));
        const auto load = scenes::loadInBackground("Two", LoadMode::Additive);
        scenes::load("One");
        ASSERT_TRUE(frameUntil([&] { return load->isDone(); })) << "round " << round;
        EXPECT_FALSE(engine().sceneManager().busy());
    }
    EXPECT_EQ(errors(), 0) << errorText();
}

TEST_F(Scenes, AdditiveBackgroundLoadJoins) {
    auto load = scenes::loadInBackground("One", LoadMode::Additive);
    ASSERT_TRUE(frameUntil([&] { return load->isDone(); }));
    EXPECT_EQ(loadedNames(), (Names{"Code", "One"}));
    EXPECT_EQ(scenes::activeName(), "Code");
}

TEST_F(Scenes, SceneLoadedInTheBackgroundCanStartTheNextLoads) {
    chained().clear();
    writeScene("Loading", R"({"objects": [{"name": "Screen", "components": [
        {"kind": "CoreChainLoader", "fields": {"next": ["One", "Two", "Three"]}}]}]})");
    auto first = scenes::loadInBackground("Loading", LoadMode::Additive);
    ASSERT_TRUE(frameUntil([&] { return first->isDone(); })) << errorText();
    ASSERT_EQ(chained().size(), 3u);
    ASSERT_TRUE(frameUntil([&] {
        for (const auto& load : chained()) {
            if (!load->isDone()) {
                return false;
            }
        }
        return true;
    })) << errorText();
    EXPECT_EQ(loadedNames().size(), 5u);
    EXPECT_EQ(errors(), 0) << errorText();
    chained().clear();
}

TEST_F(Scenes, BackgroundLoadOfABadFileFailsWithOneError) {
    writeScene("Broken", R"({"objects": [{"name": "A", "components": [{"kind": "NoSuchKind"}]}]})");
    auto load = scenes::loadInBackground("Broken");
    EXPECT_FALSE(load->failed());  // not known until the worker has read it
    ASSERT_TRUE(frameUntil([&] { return load->failed(); }));
    EXPECT_FALSE(load->isDone());
    EXPECT_LT(load->progress(), 1.0f);
    EXPECT_EQ(errors(), 1) << errorText();
    EXPECT_EQ(errors("Broken.json"), 1);
    EXPECT_EQ(errors("NoSuchKind"), 1);
    frames(3);
    EXPECT_EQ(loadedNames(), Names{"Code"});
    EXPECT_FALSE(engine().sceneManager().busy());
}

TEST_F(Scenes, LoadOfABadFileKeepsTheCurrentScene) {
    writeScene("Broken", "{\"objects\": [");
    auto& loader = code.createObject("Stage").addComponent<Loader>();
    loader.at = 1;
    loader.scene = "Broken";
    frames(3);
    EXPECT_EQ(loadedNames(), Names{"Code"});
    EXPECT_EQ(errors(), 1) << errorText();
    EXPECT_EQ(errors("Broken.json"), 1);
}

// Unloading the last scene with nothing to follow ends the game's work: the
// frame's settings are on disk when the frame ends, not left to the writer
// thread for a process that may exit next.
TEST(ScenesToNothing, TheLastUnloadSavesTheSettingsBeforeTheFrameEnds) {
    const std::filesystem::path dir = freshTestDir("ft-core");
    engine::EngineConfig config;
    config.contentDir = dir;
    config.settingsFile = dir / "data" / "settings.db";
    {
        engine::Engine engine(config);
        scenes::create("Only");
        engine.runFrame();
        engine.settings().setInt("stars", 3);
        scenes::unload("Only");
        engine.runFrame();
        EXPECT_TRUE(scenes::loaded().empty());
        EXPECT_FALSE(engine.settings().hasPendingChanges());
        EXPECT_EQ(engine::SettingsStore(config.settingsFile).getInt("stars", 0), 3);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ft::test
