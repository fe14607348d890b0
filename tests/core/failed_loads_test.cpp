// Never stuck on a scene that cannot be loaded: a load that was to replace
// the scenes and fails when it is wanted (at once, or in the background
// with its activation allowed) takes the player back to the run's first
// scene at the end of the frame, with the one error line that says why.
// Pictures that fail on the threads that build scenes leave nothing behind
// in the libraries (the sanitizer build's leak check runs at the end).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/scene_manager.h"
#include "engine/core/scene_prefetch.h"
#include "platform/scene.h"
#include "tests/core/engine_fixture.h"

namespace ft::test {
namespace {

// A BMP whose header promises 4 x 4 pixels of 32 bits and whose pixels stop
// after ten bytes: SDL refuses it, on whichever thread reads it.
std::string cutBmp() {
    std::string b(54, '\0');
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            b[at + i] = static_cast<char>(v >> (8 * i));
        }
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54 + 64);
    put32(10, 54);
    put32(14, 40);
    put32(18, 4);
    put32(22, 4);
    b[26] = 1;
    b[28] = 32;
    return b + std::string(10, '\x7f');
}

std::string sceneWith(const std::string& objects) {
    return R"({"objects": [{"name": "Root"})" + objects + "]}";
}

std::string pictureObject(const std::string& sprite) {
    return R"(, {"name": "Picture", "components": [{"kind": "SpriteRenderer", "fields": {"sprite": ")" +
           sprite + R"("}}]})";
}

class FailedLoadTest : public EngineFixture {
protected:
    FailedLoadTest() {
        writeFile("art/cut.bmp", cutBmp());
        writeFile("art/cut.png",
                  std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x04\0\0\0\x04", 24));
        writeScene("Broken", "{\"objects\": [");
        writeScene("BadPicture", sceneWith(pictureObject("art/cut.png")));
        writeScene("BadBmp", sceneWith(pictureObject("art/cut.bmp")));
        // The menu names BadBmp, so it is built ahead on the building thread.
        writeScene("Menu", sceneWith(R"(, {"name": "BadBmp"})"));
        writeScene("Screen", sceneWith(""));
    }

    engine::SceneManager& manager() { return engine().sceneManager(); }

    // Frames until the active scene is `name`, at most `limit`; the frames run.
    int framesUntil(const std::string& name, int limit) {
        for (int n = 0; n < limit; ++n) {
            if (scenes::activeName() == name && !manager().busy()) {
                return n;
            }
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return limit;
    }
};

TEST_F(FailedLoadTest, AWantedSceneThatCannotBeLoadedLeadsBackToTheFirstScene) {
    struct Case {
        const char* what;
        const char* from;  // the scene on screen when the load is asked for
        std::function<std::shared_ptr<SceneLoad>()> ask;
        const char* error;
        bool back;  // whether the player ends on the first scene
    };
    const auto held = [](const char* name, bool allow) {
        return [name, allow] {
            auto load = scenes::loadInBackground(name);
            load->setAllowActivation(allow);
            return load;
        };
    };
    const auto atOnce = [](const char* name) {
        return [name] {
            scenes::load(name);
            return std::shared_ptr<SceneLoad>();
        };
    };
    const Case cases[] = {
        {"no such scene, at once", "Screen", atOnce("Nowhere"), "no scene named", true},
        {"a broken file, at once", "Screen", atOnce("Broken"), "Broken.json", true},
        {"a damaged picture, at once", "Screen", atOnce("BadPicture"), "cut.png", true},
        {"a scene built ahead with a damaged picture", "Screen", atOnce("BadBmp"), "cut.bmp", true},
        {"a damaged picture, in the background", "Screen", held("BadBmp", true), "cut.bmp", true},
        {"a loading screen's load, allowed once failed", "Screen", held("BadPicture", false),
         "cut.png", true},
        {"no such scene, in the background", "Screen", held("Nowhere", true), "no scene named",
         true},
        {"asked for on the first scene", "Menu", atOnce("Broken"), "Broken.json", false},
        {"held back and never wanted", "Screen", held("BadPicture", false), "cut.png", false},
    };
    ASSERT_TRUE(manager().loadNow("Menu"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (scenes::activeName() != c.from) {
            scenes::load(c.from);
            ASSERT_LT(framesUntil(c.from, 300), 300);
        }
        manager().prefetch().settle();
        log_.clear();
        std::shared_ptr<SceneLoad> load = c.ask();
        // A loading screen allows its load once it sees it fail.
        for (int n = 0; n < 300 && load && !load->failed(); ++n) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (load && std::string(c.what).starts_with("a loading screen")) {
            load->setAllowActivation(true);
        }
        // Within a second at 60 frames a second.
        const int frames = framesUntil(c.back ? "Menu" : "", 60);
        EXPECT_EQ(scenes::activeName(), c.back ? "Menu" : c.from);
        EXPECT_LT(frames, c.back ? 60 : 61);
        EXPECT_EQ(log_.count(log::Level::Info, "back to scene \"Menu\""), c.back ? 1 : 0);
        EXPECT_EQ(errors(), 1) << errorText();
        EXPECT_EQ(errors(c.error), 1) << errorText();
    }
}

}  // namespace
}  // namespace ft::test
