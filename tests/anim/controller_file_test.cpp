// Controller files: faults refuse the file naming what is wrong; the hook
// registry keeps the first class of a name; scenes set controllers by path,
// also from background loads.
#include <string>

#include "engine/core/log_sink.h"
#include "tests/anim/anim_fixture.h"

namespace ft::anim_test {
namespace {

using AnimControllerFile = AnimFixture;

// Each case is loaded from its own file, and the refusal must be an AssetError whose text holds
// both the expected words and the file's path.
TEST_F(AnimControllerFile, FaultsRefuseTheFileNamingTheFault) {
    struct Case {
        const char* fault;
        const char* text;
        const char* named;  // part of the refusal
    };
    // The expected words pin down how faults are named. A state without a name is given by its
    // place, counted from one, so the first is "state 1". Names from the file are quoted as
    // written, misspelling included, as in "isPlya". "any" is refused as a state name because
    // transitions use it to mean every source. An fps of 1e300 is a valid JSON number, so it takes
    // a range check to refuse it.
    const Case cases[] = {
        {"not JSON", R"({"states": [)", "not valid JSON"},
        {"not an object", R"([1, 2])", "one JSON object"},
        {"unknown top key", R"({"initial": "a", "states": [{"name": "a"}], "transition": []})",
         R"(unknown key "transition")"},
        {"no states", R"({"initial": "a"})", R"(missing "states")"},
        {"empty states", R"({"initial": "a", "states": []})", "at least one state"},
        {"no initial", R"({"states": [{"name": "a"}]})", R"(missing "initial")"},
        {"unknown initial", R"({"initial": "b", "states": [{"name": "a"}]})",
         R"(unknown state "b")"},
        {"state twice", R"({"initial": "a", "states": [{"name": "a"}, {"name": "a"}]})",
         R"(state "a" is listed twice)"},
        {"state named any", R"({"initial": "any", "states": [{"name": "any"}]})", R"(state "any")"},
        {"nameless state", R"({"initial": "a", "states": [{"fps": 3}]})", "state 1"},
        {"misspelt state key",
         R"({"initial": "a", "states": [{"name": "a", "hook": ["AnimTestRecord"]}]})",
         R"(unknown key "hook")"},
        {"unknown hook",
         R"({"initial": "a", "states": [{"name": "a", "hooks": ["AnimTestRecord", "Nope"]}]})",
         R"(unknown hook "Nope")"},
        {"zero fps", R"({"initial": "a", "states": [{"name": "a", "fps": 0}]})", R"("fps")"},
        {"fps too high", R"({"initial": "a", "states": [{"name": "a", "fps": 1e300}]})",
         R"("fps")"},
        {"fps as text", R"({"initial": "a", "states": [{"name": "a", "fps": "12"}]})", R"("fps")"},
        {"loop not bool", R"({"initial": "a", "states": [{"name": "a", "loop": 1}]})", R"("loop")"},
        {"missing frame",
         R"({"initial": "a", "states": [{"name": "a", "frames": ["f/0.png", "f/9.png"]}]})",
         "f/9.png"},
        {"frames not a list", R"({"initial": "a", "states": [{"name": "a", "frames": "f/0.png"}]})",
         R"("frames")"},
        {"parameter default not bool",
         R"({"parameters": {"isPlay": 0}, "initial": "a", "states": [{"name": "a"}]})",
         R"(parameter "isPlay")"},
        {"unknown target state",
         R"({"initial": "a", "states": [{"name": "a"}], "transitions": [{"from": "a", "to": "run"}]})",
         R"(unknown state "run")"},
        {"unknown source state",
         R"({"initial": "a", "states": [{"name": "a"}], "transitions": [{"from": "b", "to": "a"}]})",
         R"(unknown state "b")"},
        {"transition without target",
         R"({"initial": "a", "states": [{"name": "a"}], "transitions": [{"from": "a"}]})",
         R"(missing "to")"},
        {"unknown parameter",
         R"({"parameters": {"isPlay": false}, "initial": "a", "states": [{"name": "a"}],
             "transitions": [{"from": "any", "to": "a", "when": {"isPlya": true}}]})",
         R"(unknown parameter "isPlya")"},
        {"condition not bool",
         R"({"parameters": {"isPlay": false}, "initial": "a", "states": [{"name": "a"}],
             "transitions": [{"from": "any", "to": "a", "when": {"isPlay": "yes"}}]})",
         R"(condition "isPlay")"},
        {"waiting on a looping state",
         R"({"initial": "a", "states": [{"name": "a"}, {"name": "b"}],
             "transitions": [{"from": "a", "to": "b", "afterLastFrame": true}]})",
         R"(looping state "a")"},
    };
    // This picture has to exist, so that the "missing frame" case gets past its first frame and is
    // refused for f/9.png.
    writeSprite("f/0.png");
    int n = 0;
    for (const Case& c : cases) {
        // The number makes the path differ from case to case, so finding it in the message shows
        // that this very file was named.
        const std::string path = "anim/bad" + std::to_string(n++) + ".anim.json";
        write(path, c.text);
        try {
            assets::load<AnimatorController>(path);
            // Reached only when the load did not throw. The failure is recorded without leaving
            // the loop, so the remaining cases still run. An exception of another type is not
            // caught below and fails the test.
            ADD_FAILURE() << c.fault << ": the file was accepted";
        } catch (const AssetError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.named), std::string::npos) << c.fault << ": " << what;
            EXPECT_NE(what.find(path), std::string::npos) << c.fault << ": " << what;
        }
    }
}

// Deep nesting and huge values in a controller file are refused in one short line.
TEST_F(AnimControllerFile, DeepOrHugeValuesAreRefusedInOneShortLine) {
    // The 100000 brackets are balanced, so it is the depth and not broken syntax that gets
    // refused. The second name is 1048576 letters long and must be cut short with dots. In the
    // third, the JSON escapes decode to a real line break and a real escape character, and the
    // message must show them as visible text again.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"initial": "a", "states": [{"name": "a", "loop": )" + std::string(100000, '[') +
             std::string(100000, ']') + "}]}",
         "nests deeper than 100 levels"},
        {R"({"initial": "a", "states": [{"name": ")" + std::string(1 << 20, 's') +
             R"(", "loop": "yes"}]})",
         "ssss..."},
        {R"({"initial": "a", "states": [{"name": "a\n\u001b[2J", "loop": [1, 2, 3]}]})",
         R"("a\n\x1b[2J")"},
    };
    int n = 0;
    for (const auto& [text, named] : cases) {
        const std::string path = "anim/deep" + std::to_string(n++) + ".anim.json";
        write(path, text);
        try {
            assets::load<AnimatorController>(path);
            ADD_FAILURE() << named << ": the file was accepted";
        } catch (const AssetError& e) {
            const std::string what = e.what();
            // The message is cut to 400 characters in the test's own output too, so a failure here
            // does not print a megabyte of text.
            EXPECT_NE(what.find(named), std::string::npos) << what.substr(0, 400);
            EXPECT_LT(what.size(), 400u) << what.substr(0, 400);
            // A raw line break from the state's name would split the log line in two.
            EXPECT_EQ(what.find('\n'), std::string::npos) << what.substr(0, 400);
        }
    }
}

TEST_F(AnimControllerFile, ACompleteFileReadsBack) {
    writeSprite("f/0.png");
    // The initial state is the second one listed, so a reader that simply took the first would be
    // caught. A null "frames" is accepted, as is an empty "hooks" list.
    write("anim/c.anim.json", R"({
      "parameters": {"a": true, "b": false},
      "initial": "two",
      "states": [
        {"name": "one", "frames": null},
        {"name": "two", "frames": ["f/0.png"], "fps": 8, "loop": false, "hooks": []}
      ],
      "transitions": [{"from": "two", "to": "one", "when": {"a": true, "b": true}}]
    })");
    Animator& a = animator("anim/c.anim.json");
    // The defaults can be read as soon as the controller is set, before any update.
    EXPECT_TRUE(a.getBool("a"));
    EXPECT_FALSE(a.getBool("b"));
    engine_.runFrame();
    // The transition needs both parameters. With a true and b still false, the first update stays
    // in "two" and shows its only frame.
    EXPECT_EQ(a.currentState(), "two");
    EXPECT_EQ(a.gameObject().getComponent<SpriteRenderer>()->sprite->path(), "f/0.png");
    a.setBool("b", true);
    engine_.runFrame();
    EXPECT_EQ(a.currentState(), "one");
}

// A factory for a hook that does nothing. If it ever took the place of the recording hook, the
// list of entries would stay empty.
std::unique_ptr<StateHook> makeNothing() {
    struct Nothing : StateHook {
        void onStateEnter(Animator&) override {}
    };
    return std::make_unique<Nothing>();
}

TEST_F(AnimControllerFile, TheFirstHookOfANameStays) {
    // The name is already taken, so registering it again returns false and leaves the first class
    // in place. It does not throw, unlike the two calls at the end of this test.
    EXPECT_FALSE(registerStateHook("AnimTestRecord", &makeNothing));
    write("anim/c.anim.json",
          R"({"initial": "a", "states": [{"name": "a", "hooks": ["AnimTestRecord"]}]})");
    animator("anim/c.anim.json");
    engine_.runFrame();
    EXPECT_EQ(entries(), std::vector<std::string>{"Follower:a"});

    // Each call has one fault only: an empty name with a working factory, then an unused name with
    // a null factory.
    EXPECT_THROW(registerStateHook("", &makeNothing), std::invalid_argument);
    EXPECT_THROW(registerStateHook("AnimTestNull", nullptr), std::invalid_argument);
}

// The controller is given as a plain path in the component's fields; loading the scene has to turn
// it into a loaded controller.
const char* kAnimatedScene = R"({
  "version": 1,
  "objects": [{
    "name": "Walker",
    "components": [
      {"kind": "SpriteRenderer"},
      {"kind": "Animator", "fields": {"controller": "anim/c.anim.json"}}
    ]
  }]
})";

class AnimControllerScene : public AnimControllerFile {
protected:
    // The files are written in the constructor, so they are in place before a test body asks for
    // the scene. The scene's file name without its extension is the name the tests load it by.
    AnimControllerScene() {
        writeSprite("f/0.png");
        writeSprite("f/1.png");
        // At 60 fps each update shows the next frame, so the picture alone tells how far the clip
        // has run: f/0.png on entry, then f/1.png, then f/0.png again, since the state loops.
        write("anim/c.anim.json", R"({
          "initial": "walk",
          "states": [{"name": "walk", "frames": ["f/0.png", "f/1.png"], "fps": 60,
                      "hooks": ["AnimTestRecord"]}]
        })");
        write("scenes/AnimWalk.json", kAnimatedScene);
    }

    // Call this once the scene is active and before the walker has had an update. The two frames
    // run here are its entry and one step, which ends on f/1.png; one earlier update would wrap
    // the clip back to f/0.png. The asserts leave only this helper, not the test that calls it.
    void expectWalking() {
        // With no active scene this gives null, so the assert below reports it instead of the test
        // crashing.
        GameObject* walker = scenes::active() ? scenes::active()->find("Walker") : nullptr;
        ASSERT_NE(walker, nullptr);
        engine_.runFrames(2);
        EXPECT_EQ(walker->requireComponent<Animator>("animator").currentState(), "walk");
        // One entry after two updates: the hook named in the file ran when walk was entered and
        // not again on the next frame.
        EXPECT_EQ(entries(), std::vector<std::string>{"Walker:walk"});
        const Ref<Sprite>& sprite = walker->getComponent<SpriteRenderer>()->sprite;
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->path(), "f/1.png");
    }
};

TEST_F(AnimControllerScene, SceneFilesSetTheControllerByPath) {
    engine::LogCapture log;
    scenes::load("AnimWalk");
    // Run before expectWalking() looks for the walker in the active scene. The frames that count
    // towards the picture are the two run there.
    engine_.runFrame();
    expectWalking();
    EXPECT_EQ(log.count(log::Level::Error), 0);
}

TEST_F(AnimControllerScene, BackgroundLoadsReadTheFrames) {
    engine::LogCapture log;
    auto load = scenes::loadInBackground("AnimWalk");
    // The worker's pace is not ours; frames run until it is done, with a cap
    // so a hung load fails rather than stalls.
    for (int i = 0; i < 1000000 && !load->isDone() && !load->failed(); ++i) {
        // The game loop keeps running while the worker loads, and the loop stops at the first of
        // three things: the load is done, it has failed, or the cap is reached.
        engine_.runFrame();
    }
    // This fails when the cap ran out with the load unfinished. The walker is checked only once
    // the load is done and has not failed.
    ASSERT_TRUE(load->isDone());
    ASSERT_FALSE(load->failed());
    expectWalking();
    // The right picture is not enough: a load that logged an error on the way and still ended up
    // walking would fail here.
    EXPECT_EQ(log.count(log::Level::Error), 0);
}

}  // namespace
}  // namespace ft::anim_test
