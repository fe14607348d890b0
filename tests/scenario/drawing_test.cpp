// The drawing category from the menu at each screen shape: the point stage,
// the rubbing stage decided by the coverage check, and the five-picture
// stage, which records the "Drawing" time and goes on to the colouring
// stage of the same shape.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>

#include "records/settings_keys.h"
#include "tests/scenario/game_run.h"

namespace ft::scenario {
namespace {

namespace suffix = records::suffix;

struct Shape {
    const char* code;
    const char* size;
    int width;
};

// The shipped script of the category at a shape, and the frame by which
// its run is over.
struct DrawingScript {
    std::string text;
    int lastFrame = 0;
};
DrawingScript drawingScript(const std::string& code) {
    DrawingScript s;
    s.text = shippedScriptText("Drawing." + code);
    std::smatch m;
    if (std::regex_search(s.text, m, std::regex("The run is over by frame ([0-9]+)"))) {
        s.lastFrame = std::stoi(m[1]);
    }
    return s;
}

class DrawingFromTheMenu : public GameSession, public ::testing::WithParamInterface<Shape> {};

TEST_P(DrawingFromTheMenu, PlaysTheThreeStagesToColouringAndRecordsTheTime) {
    const Shape shape = GetParam();
    const DrawingScript script = drawingScript(shape.code);
    ASSERT_GT(script.lastFrame, 0);
    const GameRun run =
        play("Mainmenu", script.text, script.lastFrame + 30, {"--size", shape.size});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(loggedProblems(run.err), "");
    EXPECT_EQ(run.activeScene(), std::string("Coloring.") + shape.code) << run.err;
    // Every sun dot went, the rubbing passed its check, five pictures were finished.
    EXPECT_EQ(countOf(run.err, "[info] Remove :Dot"), 12);
    EXPECT_EQ(countOf(run.err, "[info] Paint done!"), 1);
    EXPECT_EQ(countOf(run.err, "[info] Count :"), 5);
    EXPECT_NE(run.err.find("[info] Count :5\n"), std::string::npos);
    EXPECT_NE(run.err.find(std::string("[info] ") + shape.code + "\n"), std::string::npos);
    EXPECT_EQ(countOf(run.err, "[info] kernels run on the "), 1) << run.err;
    for (std::string_view sfx :
         {suffix::kBestTime, suffix::kSaveTime, suffix::kSaveBestTime, suffix::kSaveBestDate,
          suffix::kSaveLastTime, suffix::kSaveLastDate}) {
        EXPECT_TRUE(run.settings.contains(records::recordKey("Drawing", sfx)))
            << records::recordKey("Drawing", sfx) << " missing from " << run.settings.dump(1);
    }
    EXPECT_GT(run.settings[records::recordKey("Drawing", suffix::kBestTime)]["value"].get<float>(),
              10.0f);
}

TEST_P(DrawingFromTheMenu, TheRubbingStageStaysUntilEnoughIsRubbed) {
    // Only the tick (150 pixels, 40 from the bottom-right corner), no rubbing:
    // the check fails and the stage stays.
    const Shape shape = GetParam();
    const std::string rub = std::string("MainStageRub.") + shape.code;
    const std::string at = std::to_string(shape.width - 115) + " 115";
    const GameRun pressed =
        play(rub, "at 10 pointer down " + at + "\nat 11 pointer up " + at + "\n", 400,
             {"--size", shape.size});
    ASSERT_EQ(pressed.status, 0) << pressed.err;
    EXPECT_EQ(loggedProblems(pressed.err), "");
    EXPECT_EQ(countOf(pressed.err, "Paint done!"), 0);
    EXPECT_EQ(pressed.activeScene(), rub);
}

// Where the coverage kernel runs, said once: asked for the GPU on a renderer
// without OpenGL (the software one) it warns and runs on the CPU.
class KernelChoice : public GameSession {};

TEST_F(KernelChoice, EachModeSaysWhereKernelsRunOnce) {
    struct Case {
        const char* mode;
        const char* renderer;  // SDL_RENDER_DRIVER, or null
        const char* line;
    };
    const Case cases[] = {
        {"cpu", nullptr, "[info] kernels run on the CPU\n"},
        {"gpu", nullptr, "[info] kernels run on the GPU (OpenGL compute on "},
        {"auto", nullptr, "[info] kernels run on the GPU (OpenGL compute on "},
        {"gpu", "software",
         "[warning] --kernels gpu: the renderer has no OpenGL context; kernels run on the CPU"},
        {"auto", "software", "[info] kernels run on the CPU (the renderer has no OpenGL context)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + (c.renderer ? c.renderer : "opengl"));
        if (c.renderer) {
            setenv("SDL_RENDER_DRIVER", c.renderer, 1);
        }
        const GameRun run = play("MainStageRub.16_9", "", 5, {"--kernels", c.mode});
        unsetenv("SDL_RENDER_DRIVER");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(countOf(run.err, "kernels run on the "), 1) << run.err;
        EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, DrawingFromTheMenu,
                         ::testing::Values(Shape{"18_10", "2000x1000", 2000},
                                           Shape{"16_9", "1920x1080", 1920},
                                           Shape{"4_3", "1024x768", 1024}),
                         [](const ::testing::TestParamInfo<Shape>& param) {
                             return std::string(param.param.code);
                         });

}  // namespace
}  // namespace ft::scenario
