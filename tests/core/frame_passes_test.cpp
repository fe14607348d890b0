// The frame's passes visit only the components that have work in them: the
// per-frame call goes to classes with an onFrame of their own (or of a base
// between them and Component), starts and routines still reach every
// component, in scene order whatever order they were added in, and nothing
// gone or switched off before its start is started; the log file gets error
// lines at once and the rest by the end of the frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/kind_registry.h"
#include "engine/core/log_sink.h"
#include "platform/kind.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "tests/core/engine_fixture.h"

namespace ft::test {
namespace {

// What every component of these tests did, in the order it happened.
std::vector<std::string> journal;

void note(const Component& c, const std::string& what) {
    journal.push_back(c.gameObject().name() + " " + what);
}

// No onFrame: starts, and marks its routine's frames.
struct Quiet : Component {
    void onStart() override {
        note(*this, "start");
        startRoutine(tick());
    }
    Routine tick() {
        for (;;) {
            co_await nextFrame();
            note(*this, "routine");
        }
    }
};
FT_COMPONENT(Quiet, "FramePassQuiet") {}

struct Busy : Component {
    void onStart() override { note(*this, "start"); }
    void onFrame() override { note(*this, "frame"); }
};
FT_COMPONENT(Busy, "FramePassBusy") {}

// Its per-frame work comes from its base.
struct BusyByBase : Busy {};
FT_COMPONENT(BusyByBase, "FramePassBusyByBase") {}

TEST(FramePassKinds, OnlyClassesWithAnOnFrameRunEachFrame) {
    struct Row {
        const ComponentKind* kind;
        bool runsEachFrame;
    };
    for (const Row& row : {Row{kindOf<Quiet>(), false}, Row{kindOf<Busy>(), true},
                           Row{kindOf<BusyByBase>(), true}}) {
        ASSERT_NE(row.kind, nullptr);
        EXPECT_EQ(row.kind->runsEachFrame(), row.runsEachFrame) << row.kind->name();
    }
}

class FramePasses : public EngineFixture {
protected:
    FramePasses() { journal.clear(); }
    ~FramePasses() override { journal.clear(); }
    Scene& scene_ = scenes::create("FramePasses");
};

TEST_F(FramePasses, StartsFramesAndRoutinesGoInSceneOrderWhateverTheOrderOfAdding) {
    GameObject& a = scene_.createObject("A");
    GameObject& b = scene_.createObject("B");
    GameObject& c = scene_.createObject("C");
    // Added last to first, and a quiet one between busy ones.
    c.addComponent<Busy>();
    b.addComponent<Quiet>();
    a.addComponent<BusyByBase>();
    frame();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"A start", "B start", "C start", "A frame", "C frame"}));
    journal.clear();
    frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A frame", "C frame", "B routine"}));
}

// On frame 1 it makes two objects with a Quiet each and destroys the first.
struct Maker : Component {
    void onFrame() override {
        if (time::frameCount() != 1) {
            return;
        }
        Scene& scene = gameObject().scene();
        scene.createObject("Brief").addComponent<Quiet>();
        scene.createObject("Lasting").addComponent<Quiet>();
        scene.find("Brief")->destroy();
    }
};
FT_COMPONENT(Maker, "FramePassMaker") {}

TEST_F(FramePasses, ComponentsThatGoOrSwitchOffBeforeTheirStartAreNotStarted) {
    scene_.createObject("Maker").addComponent<Maker>();
    GameObject& off = scene_.createObject("Off");
    off.addComponent<Quiet>();
    off.setActive(false);
    frames(5);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Lasting start", "Lasting routine", "Lasting routine"}));
    journal.clear();
    off.setActive(true);
    frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"Off start", "Lasting routine"}));
}

TEST_F(FramePasses, RoutinesOfADestroyedOrUnloadedOwnerStop) {
    GameObject& a = scene_.createObject("A");
    a.addComponent<Quiet>();
    Scene& other = scenes::create("FramePassesOther");
    other.createObject("B").addComponent<Quiet>();
    frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"A start", "B start", "A routine", "B routine"}));
    journal.clear();
    a.destroy();
    scenes::unload("FramePassesOther");
    // Both go at the end of this frame.
    frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A routine", "B routine"}));
    journal.clear();
    frames(3);
    EXPECT_EQ(journal, std::vector<std::string>{});
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(FramePasses, LogFileGetsErrorsAtOnceAndOtherLinesByTheEndOfTheFrame) {
    const std::filesystem::path file = content_ / "game.log";
    ASSERT_TRUE(engine::logToFile(file));
    struct Row {
        log::Level level;
        const char* text;
        bool atOnce;
    };
    for (const Row& row : {Row{log::Level::Info, "an info line", false},
                           Row{log::Level::Warning, "a warning line", false},
                           Row{log::Level::Error, "an error line", true}}) {
        log::write(row.level, row.text);
        EXPECT_EQ(fileText(file).find(row.text) != std::string::npos, row.atOnce) << row.text;
        frame();
        EXPECT_NE(fileText(file).find(row.text), std::string::npos) << row.text;
    }
    // An error line takes the lines buffered before it along.
    log::write(log::Level::Info, "before the error");
    log::write(log::Level::Error, "the error");
    EXPECT_NE(fileText(file).find("before the error"), std::string::npos);
    engine::closeLogFile();
}

}  // namespace
}  // namespace ft::test
