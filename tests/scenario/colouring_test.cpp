// The colouring and matching categories played through the program with
// their shipped input scripts, at each screen shape: a child colours every
// picture from the picture screen, colours the stage after the five-picture
// drawing stage, and matches every piece of both matching stages.
#include <sstream>
#include <string>
#include <vector>

#include "records/settings_keys.h"
#include "tests/scenario/game_run.h"

namespace ft::scenario {
namespace {

struct Shape {
    const char* code;
    const char* size;
    int width;
    int height;
};
const Shape kShapes[] = {{"18_10", "2000x1000", 2000, 1000},
                         {"16_9", "1280x720", 1280, 720},
                         {"4_3", "1024x768", 1024, 768}};

struct Script {
    std::string text;
    int frames = 0;  // the frame by which the scripted run is over
};

Script shippedScript(const std::string& name) {
    Script s;
    s.text = shippedScriptText(name);
    const std::string marker = "# The run is over by frame ";
    const std::size_t at = s.text.rfind(marker);
    if (at != std::string::npos) {
        s.frames = std::stoi(s.text.substr(at + marker.size()));
    }
    return s;
}

bool active(const GameRun& run, const std::string& path) {
    const json* o = run.object(path);
    return o && o->value("active", false);
}

bool recorded(const GameRun& run, const std::string& stage) {
    return run.settings.contains(records::recordKey(stage, records::suffix::kSaveLastTime)) &&
           run.settings[records::recordKey(stage, records::suffix::kSaveLastDate)]["value"] ==
               "5/3/2021";
}

class ColouringCategory : public GameSession {
protected:
    GameRun run(const std::string& scene, const std::string& script, const Shape& shape,
                int extraFrames = 0) {
        const Script s = shippedScript(script);
        EXPECT_GT(s.frames, 0) << script;
        return play(scene, s.text, s.frames + extraFrames, {"--size", shape.size});
    }
};

TEST_F(ColouringCategory, EveryPictureColouredFromThePictureScreenThenTheClosingVideo) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.code);
        std::filesystem::remove_all(data());
        // The alarm clock alone: back on the picture screen it shows as done.
        const GameRun first = run("Pictures", std::string("Pictures-first.") + shape.code, shape);
        ASSERT_EQ(first.status, 0) << first.err;
        EXPECT_EQ(first.activeScene(), "Pictures");
        EXPECT_EQ(first.settings["AlarmClock"]["value"], 1);
        EXPECT_FALSE(first.settings.contains("Ball"));
        EXPECT_TRUE(recorded(first, "AlarmClock"));
        EXPECT_TRUE(active(first, "Interface/AlarmClock/Done"));
        EXPECT_FALSE(active(first, "Interface/AlarmClock/NotDone"));
        EXPECT_TRUE(active(first, "Interface/Ball/NotDone"));
        EXPECT_FALSE(active(first, "Interface/Ending")) << "not all done yet";
        // The done card shows the child's own colouring, kept in the data folder.
        EXPECT_TRUE(std::filesystem::is_regular_file(data() / "pictures" / "AlarmClock.png"));
        EXPECT_EQ(first.field("Interface/AlarmClock/Done", "Image", "sprite"), "")
            << "a picture made at run time, not the ready-made one";
        EXPECT_NE(first.field("Interface/Ball/Done", "Image", "sprite"), "");

        // A later session colours all three; the closing video leads to the menu.
        const GameRun all = run("Pictures", std::string("Pictures.") + shape.code, shape);
        ASSERT_EQ(all.status, 0) << all.err;
        EXPECT_EQ(all.activeScene(), "Mainmenu") << all.err;
        for (const char* picture : {"AlarmClock", "Ball", "Fan"}) {
            EXPECT_EQ(all.settings[picture]["value"], 1) << picture;
            EXPECT_TRUE(recorded(all, picture)) << picture;
        }
    }
}

// A colouring stage starts with its first swatch picked, and the areas hold
// that swatch's colour: an area rubbed before any pick comes out in it, never
// grey, and counts as coloured.
TEST_F(ColouringCategory, AnAreaRubbedBeforeAnyPickTakesTheColourOfTheSwatchShownPicked) {
    const struct {
        const char* scene;
        const char* size;
        const char* area;
        int x;
        int y;
    } cases[] = {{"ColorBall", "1024x768", "Picture/Middle", 589, 384},
                 {"Coloring.16_9", "1280x720", "Picture/Walls", 626, 209}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        const std::string at = " " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n";
        const GameRun rubbed =
            play(c.scene, "at 10 touch 0 began" + at + "at 90 touch 0 ended" + at, 95,
                 {"--size", c.size});
        ASSERT_EQ(rubbed.status, 0) << rubbed.err;
        const json red = rubbed.field("Swatches/Red", "GetColor", "SelectColor");
        EXPECT_EQ(rubbed.object("Swatches/Red")->at("position")[0],
                  rubbed.field("Swatches/Red", "GetColor", "SelectPos"))
            << "the first swatch shows picked";
        EXPECT_EQ(rubbed.object("Swatches/Yellow")->at("position")[0],
                  rubbed.field("Swatches/Yellow", "GetColor", "UnSelectPos"));
        const json overlay = rubbed.field(c.area, "SpriteRenderer", "color");
        ASSERT_TRUE(overlay.is_array()) << c.area;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(overlay[i].get<double>(), red[i].get<double>(), 1e-6) << "channel " << i;
        }
        EXPECT_GE(overlay[3].get<double>(), 1.0) << "coloured in full";
    }
}

TEST_F(ColouringCategory, StartAgainClearsTheDrawnFlagsWhileTheClosingVideoPlays) {
    const Shape& shape = kShapes[1];
    ASSERT_EQ(run("Pictures", "Pictures.16_9", shape).status, 0);
    // Every picture is done: the closing video starts at once, and the
    // button in the bottom-right corner (240x72, 20 pixels in) still takes a press.
    const GameRun again =
        play("Pictures", tap(20, 1280 - 20 - 120, 20 + 36), 40, {"--size", shape.size});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.activeScene(), "Pictures");
    for (const char* picture : {"AlarmClock", "Ball", "Fan"}) {
        EXPECT_FALSE(again.settings.contains(picture)) << picture;
    }
    EXPECT_TRUE(recorded(again, "Fan")) << "records stay";
    EXPECT_TRUE(std::filesystem::is_regular_file(data() / "pictures" / "Fan.png"))
        << "and so do the child's pictures";
    EXPECT_TRUE(active(again, "Interface/Fan/NotDone"));
    EXPECT_FALSE(active(again, "Interface/Ending"));
}

TEST_F(ColouringCategory, TheStageAfterTheDrawingStageIsRecordedAsColoringAndReturnsToTheMenu) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.code);
        const std::string scene = std::string("Coloring.") + shape.code;
        const GameRun done = run(scene, scene, shape);
        ASSERT_EQ(done.status, 0) << done.err;
        EXPECT_EQ(done.activeScene(), "Mainmenu");
        EXPECT_TRUE(recorded(done, "Coloring"));
        std::filesystem::remove_all(data());
    }
}

TEST_F(ColouringCategory, BothMatchingStagesPlayedToTheMenuWithTheRecordStored) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.code);
        const std::string scene = std::string("Main.") + shape.code;
        const GameRun done = run(scene, scene, shape);
        ASSERT_EQ(done.status, 0) << done.err;
        EXPECT_EQ(done.activeScene(), "Mainmenu") << done.err;
        EXPECT_TRUE(recorded(done, "Coloring"));
        std::filesystem::remove_all(data());
    }
}

// Each piece flicked onto its place in a tenth of a second, at 60 and at 30
// frames a second: every drop counts, each matched piece goes (its picture
// shows once, on its place), and the stage ends as a slow play does.
TEST_F(ColouringCategory, QuickDragsOntoThePlacesCountAtSixtyAndThirtyFramesASecond) {
    // Main.16_9 at 1280 x 720 (72 pixels a world unit): the pieces' column,
    // the places' column, and each piece's row and its place's row.
    const double pieceX = 640 - 4.444 * 72;
    const double placeX = 640 + 4.444 * 72;
    const struct {
        const char* piece;
        double from;
        double to;
    } drops[] = {{"AlarmClockPiece", 3, 0}, {"BallPiece", 0, -3}, {"FanPiece", -3, 3}};
    for (const int fps : {60, 30}) {
        SCOPED_TRACE(fps);
        const int frames = fps / 10;  // a tenth of a second, down to up
        std::ostringstream script;
        int at = 10;
        for (const auto& d : drops) {
            for (int i = 0; i < frames; ++i) {
                const double t = static_cast<double>(i) / (frames - 1);
                const char* phase = i == 0 ? "began" : i == frames - 1 ? "ended" : "moved";
                script << "at " << at + i << " touch 0 " << phase << " "
                       << pieceX + (placeX - pieceX) * t << " "
                       << 360 + 72 * (d.from + (d.to - d.from) * t) << "\n";
            }
            at += frames + 2;
        }
        const int placed = at;
        const GameRun done = play("Main.16_9", script.str(), placed + fps * 3,
                                  {"--size", "1280x720", "--fps", std::to_string(fps)}, {placed});
        ASSERT_EQ(done.status, 0) << done.err;
        ASSERT_EQ(done.dumpsAt.size(), 1u);
        for (const auto& d : drops) {
            const json* piece = dumpedObject(done.dumpsAt[0], d.piece);
            ASSERT_NE(piece, nullptr) << d.piece;
            EXPECT_FALSE(piece->value("active", true)) << d.piece << " shows only on its place";
        }
        EXPECT_EQ(done.activeScene(), "Main2.16_9") << done.err;
        EXPECT_TRUE(recorded(done, "Coloring"));
        std::filesystem::remove_all(data());
    }
}

TEST_F(ColouringCategory, TheBackButtonLeavesAStageUnfinishedWithNothingStored) {
    // The way back: 96x96, 40 pixels in from the top-left corner of 1280x720.
    constexpr int kBack[2] = {40 + 48, 720 - 40 - 48};
    const GameRun picture = play("ColorBall", tap(10, kBack[0], kBack[1]), 20);
    ASSERT_EQ(picture.status, 0) << picture.err;
    EXPECT_EQ(picture.activeScene(), "Pictures");
    EXPECT_FALSE(picture.settings.contains("Ball"));
    EXPECT_FALSE(recorded(picture, "Ball"));

    const GameRun matching = play("Main2.16_9", tap(10, kBack[0], kBack[1]), 20);
    ASSERT_EQ(matching.status, 0) << matching.err;
    EXPECT_EQ(matching.activeScene(), "Mainmenu");
    EXPECT_FALSE(recorded(matching, "Coloring"));
}

TEST_F(ColouringCategory, TheMenusButtonsLeadToThePictureScreenAndTheFirstMatchingStage) {
    // The menu's colouring button (200x160 at the centre + (220, -85)), then
    // the alarm clock coloured from the picture screen.
    constexpr int kLater = 20;
    const Script first = shippedScript("Pictures-first.16_9");
    const GameRun coloured =
        play("Mainmenu", tap(5, 640 + 220, 360 - 85) + delayed(first.text, kLater),
             first.frames + kLater);
    ASSERT_EQ(coloured.status, 0) << coloured.err;
    EXPECT_EQ(coloured.activeScene(), "Pictures");
    EXPECT_EQ(coloured.settings["AlarmClock"]["value"], 1);
    EXPECT_TRUE(active(coloured, "Interface/AlarmClock/Done"));

    // The matching button (centre + (0, -85)) starts the stage of this screen's shape.
    const GameRun matching = play("Mainmenu", tap(5, 640, 360 - 85), 90);
    ASSERT_EQ(matching.status, 0) << matching.err;
    EXPECT_EQ(matching.activeScene(), "Main.16_9");
}

}  // namespace
}  // namespace ft::scenario
