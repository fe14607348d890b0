// The launcher: the screen-shape rule through the real camera at the screen
// sizes players have, the single-precision edges of that rule, the names it
// builds and reads back (and the screens made by shape it names), categories
// without scenes, a double tap, and the way back to the screen that opened
// one.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "flow/change_scene.h"
#include "flow/scene_shape.h"
#include "tests/flow/flow_fixture.h"

namespace ft::flow::test {
namespace {

class Launcher : public FlowFixture {
protected:
    // A fresh menu with a camera and a launcher for `category`.
    ChangeScene& launcher(const std::string& category, const std::string& name = "Straight") {
        if (scenes::activeName() != "Menu") {
            menu_ = &scenes::create("Menu");
            GameObject& eye = menu_->createObject("Main Camera");
            eye.setPosition({0.0f, 0.0f, -10.0f});
            eye.addComponent<Camera>();
        }
        GameObject& button = dormant(name);
        auto& c = button.addComponent<ChangeScene>();
        c.nameGame = category;
        button.setActive(true);
        return c;
    }
};

TEST(SceneShape, AspectTableWithTheSinglePrecisionEdges) {
    struct Case {
        float aspect;
        const char* code;
        int logged;
    };
    const Case cases[] = {
        {2.0f, "18_10", 18},
        {1.8000001f, "18_10", 18},
        // 1.8f widens to 1.79999995, below the double 1.8.
        {1.8f, "16_9", 16},
        {16.0f / 9.0f, "16_9", 16},
        // 1.7f widens to 1.70000005, above the double 1.7.
        {1.7f, "16_9", 16},
        {1.6999999f, "4_3", 4},
        {1.6f, "4_3", 4},
        {4.0f / 3.0f, "4_3", 4},
        {1.3000001f, "4_3", 4},
        // 1.3f widens to 1.29999995: no suffix.
        {1.3f, "", 0},
        {9.0f / 16.0f, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aspect);
        const ScreenShape shape = screenShapeFor(c.aspect);
        EXPECT_EQ(shape.code, c.code);
        EXPECT_EQ(shape.logNumber, c.logged);
    }
}

TEST(SceneShape, NamesAreBuiltAndReadBackByOneRule) {
    for (const char* code : {"18_10", "16_9", "4_3"}) {
        const std::string name = shapedSceneName("MainStageCircle", code);
        EXPECT_EQ(name, std::string("MainStageCircle.") + code);
        EXPECT_EQ(sceneShapeCode(name), code);
    }
    EXPECT_EQ(shapedSceneName("CountCurves", ""), "CountCurves");
    EXPECT_EQ(shapedSceneName("", "16_9"), ".16_9");
    // The code is the piece between the first "." and the next one.
    EXPECT_EQ(sceneShapeCode("Coloring.4_3.extra"), "4_3");
    EXPECT_EQ(sceneShapeCode("Stage."), "");
    EXPECT_EQ(sceneShapeCode("Mainmenu"), std::nullopt);
}

TEST_F(Launcher, ScreenSizesPickTheirVariantAndLogItsNumber) {
    struct Case {
        int width, height;
        const char* scene;
        const char* logged;  // nullptr: nothing logged
        const char* area;    // the screens made by shape: the 4:3 one when none fits
    };
    const Case cases[] = {
        {2000, 1000, "CountStraight.18_10", "18", "Grownups.18_10"},
        {1920, 1080, "CountStraight.16_9", "16", "Grownups.16_9"},
        {1280, 720, "CountStraight.16_9", "16", "Grownups.16_9"},
        {1280, 800, "CountStraight.4_3", "4", "Grownups.4_3"},  // 16:10
        {1024, 768, "CountStraight.4_3", "4", "Grownups.4_3"},
        // The single-precision edges at real screen sizes.
        {1800, 1000, "CountStraight.16_9", "16", "Grownups.16_9"},
        {1700, 1000, "CountStraight.16_9", "16", "Grownups.16_9"},
        {1300, 1000, "CountStraight", nullptr, "Grownups.4_3"},
        {720, 1280, "CountStraight", nullptr, "Grownups.4_3"},  // portrait
    };
    for (const char* name :
         {"CountStraight.18_10", "CountStraight.16_9", "CountStraight.4_3", "CountStraight"}) {
        writeScene(name);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine_.setScreenSize(c.width, c.height);
        ChangeScene& start = launcher("Straight");
        frame();
        EXPECT_EQ(sceneForScreen("Grownups"), c.area);
        log_.clear();
        start.ChangeFirstScene();
        ASSERT_TRUE(frameUntil([&] { return active() == c.scene && loadedCount() == 1; }, 5))
            << active();
        EXPECT_NE(scenes::active()->find("Marker"), nullptr);
        const std::vector<engine::LogCapture::Line> lines = log_.lines();
        ASSERT_EQ(lines.size(), c.logged ? 1u : 0u) << logText();
        if (c.logged) {
            EXPECT_EQ(lines[0].text, c.logged);
            EXPECT_EQ(lines[0].level, log::Level::Info);
        }
    }
}

TEST_F(Launcher, ACategoryWithoutItsSceneLogsOneErrorAndTheMenuStays) {
    struct Case {
        const char* category;
        const char* requested;
    };
    // Drawing and matching scenes are not in this content folder; a name
    // outside the table asks for the bare suffix.
    const Case cases[] = {{"Drawing", "\"MainStageCircle.16_9\""},
                          {"Matching", "\"Main.16_9\""},
                          {"Puzzle", "\".16_9\""},
                          {"straight", "\".16_9\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        ChangeScene& start = launcher(c.category, c.category);
        frame();
        log_.clear();
        start.ChangeFirstScene();
        frames(3);
        EXPECT_EQ(errors(), 1) << logText();
        EXPECT_EQ(errors(c.requested), 1) << logText();
        EXPECT_EQ(infos("16"), 1);
        EXPECT_EQ(active(), "Menu");
        EXPECT_EQ(start.routineCount(), 0u) << "the routine ends";
        EXPECT_EQ(ChangeScene::pendingStart(), nullptr);
    }
    EXPECT_EQ(firstSceneBase("Curves"), "CountCurves");
    EXPECT_EQ(firstSceneBase(""), "");
}

TEST_F(Launcher, PressesWhileACategoryLoadsAreIgnoredWithOneLine) {
    writeScene("CountStraight.16_9");
    writeScene("CountCurves.16_9");
    ChangeScene& straight = launcher("Straight");
    ChangeScene& curves = launcher("Curves", "Curves");
    frame();
    log_.clear();
    // A double tap on one button, then a tap on another, all before the load is in.
    straight.ChangeFirstScene();
    straight.ChangeFirstScene();
    curves.ChangeFirstScene();
    EXPECT_EQ(infos("still loading"), 2) << logText();
    ASSERT_TRUE(frameUntil([&] { return active() == "CountStraight.16_9"; }, 5));
    frames(3);
    EXPECT_EQ(active(), "CountStraight.16_9");
    EXPECT_EQ(loadedCount(), 1u);
    EXPECT_EQ(scenes::active()->objects().size(), 1u) << "the scene is there once";
    EXPECT_EQ(errors(), 0) << logText();
    EXPECT_EQ(ChangeScene::pendingStart(), nullptr);
}

TEST_F(Launcher, ChangeSceneLoadsTheNamedSceneAtTheEndOfTheFrame) {
    writeScene("Records", "Board");
    ChangeScene& button = launcher("");
    frame();
    button.callMethod("changeScene");  // no argument: an empty name
    frame();
    EXPECT_EQ(active(), "Menu");
    EXPECT_EQ(errors(), 1) << logText();
    button.changeScene("Records");
    EXPECT_EQ(active(), "Menu");
    frame();
    EXPECT_EQ(active(), "Records");
    ASSERT_NE(scenes::active()->find("Board"), nullptr);
}

// The way back of a screen opened from two places leads to the one that
// opened it, once; opened another way (or by a note gone stale), to the
// scene it names.
TEST_F(Launcher, GoBackReturnsToTheSceneThatOpenedThisOne) {
    for (const char* name : {"Records", "Area", "Mainmenu"}) {
        writeScene(name);
    }
    const auto button = [] {
        return &scenes::active()->createObject("Button").addComponent<ChangeScene>();
    };
    scenes::load("Area");
    frame();
    button()->changeScene("Records");
    frame();
    ASSERT_EQ(active(), "Records");
    button()->goBack("Mainmenu");
    frame();
    EXPECT_EQ(active(), "Area") << "to the opener";
    scenes::load("Records");  // reached another way: the note was used
    frame();
    button()->goBack("Mainmenu");
    frame();
    EXPECT_EQ(active(), "Mainmenu");
    button()->changeScene("Area");
    frame();
    scenes::load("Records");  // the note names the area, not this
    frame();
    button()->goBack("Mainmenu");
    frame();
    EXPECT_EQ(active(), "Mainmenu");
    EXPECT_EQ(errors(), 0) << logText();
}

}  // namespace
}  // namespace ft::flow::test
