// The music and the effects switches played through the program: the menu
// starts its music, a press on the settings screen's music switch stops it
// at once, and every later scene (the menu again, a stage, a later session)
// keeps it off; the effects switch mutes a stage's wink and moving sounds;
// and on every screen shape each switch's picture and its sound change on
// the frame of the press, together.
#include <string>

#include "tests/scenario/game_run.h"

namespace ft::scenario {
namespace {

// Screen pixels (origin bottom-left) of the shipped controls at 1280x720.
constexpr int kSettingsButton[2] = {640, 70};  // the middle of the menu's bottom bar
constexpr int kMusicSwitch[2] = {760, 500};
constexpr int kEffectsSwitch[2] = {760, 390};
constexpr int kBackButton[2] = {88, 632};  // 96x96 at (40, 40) from the top-left

class Music : public GameSession {
protected:
    static json source(const GameRun& run, const std::string& path) {
        const json* o = run.object(path);
        if (!o) {
            ADD_FAILURE() << "no object " << path << " in scene " << run.activeScene();
            return json::object();
        }
        for (const json& c : o->at("components")) {
            if (c.value("kind", "") == "AudioSource") {
                return c;
            }
        }
        ADD_FAILURE() << path << " has no AudioSource";
        return json::object();
    }
    static bool playing(const GameRun& run, const std::string& path) {
        return source(run, path)["state"].value("playing", false);
    }
    static bool muted(const GameRun& run, const std::string& path) {
        return source(run, path)["fields"].value("mute", false);
    }
    static std::string tapAt(int frame, const int (&at)[2]) { return tap(frame, at[0], at[1]); }
};

TEST_F(Music, PlaysInTheMenuAndTheStagesUntilTheSwitchTurnsItOff) {
    const GameRun menu = play("Mainmenu", "", 10);
    ASSERT_EQ(menu.status, 0) << menu.err;
    EXPECT_TRUE(playing(menu, "Music"));
    EXPECT_FALSE(muted(menu, "Music"));
    EXPECT_EQ(source(menu, "Music")["fields"]["clip"], "sound/music.ogg");
    EXPECT_EQ(source(menu, "Music")["fields"]["loop"], true);

    // The settings screen plays it too, up to the frame the switch is pressed
    // (down on 20, up and clicked on 21).
    const std::string toSettings = tapAt(5, kSettingsButton);
    const std::string pressMusic = toSettings + tapAt(20, kMusicSwitch);
    const GameRun before = play("Mainmenu", pressMusic, 21);
    ASSERT_EQ(before.activeScene(), "Settings") << before.err;
    EXPECT_TRUE(playing(before, "Music"));
    const GameRun after = play("Mainmenu", pressMusic, 22);
    ASSERT_EQ(after.status, 0) << after.err;
    EXPECT_FALSE(playing(after, "Music")) << "stopped on the frame of the press";
    EXPECT_EQ(after.settings["Music"]["value"], 0);
    EXPECT_EQ(after.object("Interface/MusicSwitchFrame/MusicSwitch")
                  ->at("components")[1]
                  .value("enabled", true),
              false)
        << "and the switch shows off at once";

    // Back to the menu in the same session, then a stage and the menu in a
    // later one: the music stays off.
    std::filesystem::remove_all(data());
    const GameRun back = play("Mainmenu", pressMusic + tapAt(30, kBackButton), 40);
    ASSERT_EQ(back.activeScene(), "Mainmenu") << back.err;
    EXPECT_FALSE(playing(back, "Music"));
    for (const char* scene : {"StageStraight1.16_9", "StageCurve2.4_3", "Mainmenu"}) {
        SCOPED_TRACE(scene);
        const GameRun later = play(scene, "", 10);
        ASSERT_EQ(later.status, 0) << later.err;
        EXPECT_FALSE(playing(later, "Music"));
    }

    // Switched on again, it plays at once.
    const GameRun on = play("Settings", tapAt(5, kMusicSwitch), 7);
    EXPECT_EQ(on.settings["Music"]["value"], 1);
    EXPECT_TRUE(playing(on, "Music"));
    EXPECT_TRUE(playing(play("StageDiagonal1.18_10", "", 10), "Music"));
}

TEST_F(Music, EffectsSwitchMutesTheStagesSoundsButNotTheMusic) {
    const char* stage = "StageStraight3.16_9";  // three strokes, three followers
    const char* sounds[] = {"Wink", "Line1/Follower", "Line2/Follower", "Line3/Follower"};
    const GameRun on = play(stage, "", 10);
    ASSERT_EQ(on.status, 0) << on.err;
    for (const char* s : sounds) {
        EXPECT_FALSE(muted(on, s)) << s;
    }
    const GameRun pressed = play("Settings", tapAt(5, kEffectsSwitch), 7);
    EXPECT_EQ(pressed.settings["SFX"]["value"], 0);
    EXPECT_TRUE(muted(pressed, "Effects")) << "muted on the frame of the press";
    EXPECT_TRUE(playing(pressed, "Music"));

    const GameRun off = play(stage, "", 10);
    ASSERT_EQ(off.status, 0) << off.err;
    for (const char* s : sounds) {
        EXPECT_TRUE(muted(off, s)) << s;
    }
    EXPECT_TRUE(playing(off, "Music"));
    EXPECT_TRUE(muted(play("Mainmenu", "", 5), "Tap"));
}

// The picture a switch shows: its own while it is on, its frame's while its
// own is hidden.
std::string shownPicture(const json& dump, const std::string& name) {
    const std::string frame = "Interface/" + name + "Frame";
    for (const std::string& path : {frame + "/" + name, frame}) {
        const json* o = dumpedObject(dump, path);
        if (!o) {
            ADD_FAILURE() << "no " << path;
            return "";
        }
        for (const json& c : o->at("components")) {
            if (c.value("kind", "") == "Image" && c.value("enabled", false)) {
                return c["fields"].value("sprite", "");
            }
        }
    }
    return "";
}

// Whether the source at `path` is heard: playing for the music, not muted
// for the effects (which play only now and then).
bool heard(const json& dump, const std::string& path, bool byPlaying) {
    if (const json* o = dumpedObject(dump, path)) {
        for (const json& c : o->at("components")) {
            if (c.value("kind", "") == "AudioSource") {
                return byPlaying ? c["state"].value("playing", false)
                                 : !c["fields"].value("mute", true);
            }
        }
    }
    ADD_FAILURE() << "no sound source " << path;
    return false;
}

TEST_F(Music, EachSwitchChangesItsPictureAndItsSoundOnTheFrameOfThePress) {
    struct Switch {
        const char* name;
        const char* source;
        bool byPlaying;
    };
    const Switch switches[] = {{"MusicSwitch", "Music", true}, {"EffectsSwitch", "Effects", false}};
    for (const char* size : {"1280x720", "1024x768", "2000x1000"}) {
        for (const Switch& s : switches) {
            SCOPED_TRACE(std::string(size) + " " + s.name);
            std::filesystem::remove_all(data());
            const GameRun screen = play("Settings", "", 3, {"--size", size});
            ASSERT_EQ(screen.status, 0) << screen.err;
            const std::string path = std::string("Interface/") + s.name + "Frame/" + s.name;
            const std::string on = shownPicture(screen.scene, s.name);
            // Pressed down on frame 5 and clicked on its release on 6; again on 20 and 21.
            const std::string presses =
                tapOn(screen.scene, path, 5) + tapOn(screen.scene, path, 20);
            const GameRun run = play("Settings", presses, 25, {"--size", size}, {5, 6, 20, 21});
            ASSERT_EQ(run.status, 0) << run.err;
            ASSERT_EQ(run.dumpsAt.size(), 4u);
            const bool expected[] = {true, false, false, true};
            for (std::size_t i = 0; i < 4; ++i) {
                SCOPED_TRACE("frame " + std::to_string(run.dumpsAt[i].value("frame", -1)));
                EXPECT_EQ(heard(run.dumpsAt[i], s.source, s.byPlaying), expected[i]);
                EXPECT_EQ(shownPicture(run.dumpsAt[i], s.name) == on, expected[i])
                    << shownPicture(run.dumpsAt[i], s.name);
            }
            EXPECT_EQ(loggedProblems(run.err), "");
        }
    }
}

}  // namespace
}  // namespace ft::scenario
