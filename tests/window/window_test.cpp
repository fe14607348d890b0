// The desktop window on a real X server (Xvfb): SDL events pushed into the
// window reach the engine as touches and pointer presses and are drawn in
// the frame that reads them; the screen follows the window's size; the
// window's screenshots match headless ones; a scripted run plays and dumps
// as headless ones do; sound on the dummy driver, and a missing sound
// device, never stop the game.
//
// SDL picks its video driver once per process and the other tests start the
// offscreen one, so each test here runs in a process of its own under
// xvfb-run: the game program, or this test program running one of the
// DISABLED_ cases below (they only run when asked for by name).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log_sink.h"
#include "engine/draw/renderer.h"
#include "engine/media/audio_output.h"
#include "engine/window/frame_pacer.h"
#include "engine/window/window.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/kind.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/sprite_renderer.h"
#include "platform/texture.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace ft::windowtest {

// Moves its object onto the pointer every frame: where the marker is drawn
// shows which pointer position the frame used.
class WindowTestFollower : public Component {
public:
    void onFrame() override {
        if (Camera* camera = Camera::main()) {
            gameObject().setPosition(camera->screenToWorld(input::pointer().position, 10.0f));
        }
    }
};
FT_COMPONENT(WindowTestFollower, "WindowTestFollower") {}

// Asked to (`arm`), makes a delayed call of Ring in the next frame, and
// notes the game times of that frame and of the call.
class WindowTestBell : public Component {
public:
    void onFrame() override {
        if (std::exchange(arm, false)) {
            armedAt = time::gameTimePrecise();
            callLater("Ring", kDelay);
        }
    }
    void Ring() { rungAt = time::gameTimePrecise(); }
    static constexpr float kDelay = 0.3f;
    bool arm = false;
    double armedAt = -1.0;
    double rungAt = -1.0;
};
FT_COMPONENT(WindowTestBell, "WindowTestBell") {
    k.method("Ring", &WindowTestBell::Ring);
}

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kProgram = fs::path(FT_BINARY_DIR) / "fingertrail";

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string quote(const std::string& word) {
    std::string out = "'";
    for (char c : word) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

struct Rgb {
    int r, g, b;
};

// A PNG read back, pixels by column and row from the top.
class Image {
public:
    explicit Image(const fs::path& file) {
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(IMG_Load(file.string().c_str()),
                                                                    SDL_FreeSurface);
        if (loaded) {
            surface_.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
        }
    }
    bool ok() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    Rgb at(int x, int row) const {
        const auto* p =
            static_cast<const std::uint8_t*>(surface_->pixels) + row * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // The pixel under a screen point (origin bottom-left, y up).
    Rgb atScreen(float x, float y) const {
        return at(static_cast<int>(x), height() - 1 - static_cast<int>(y));
    }

private:
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface_{nullptr, SDL_FreeSurface};
};

bool near(Rgb a, Rgb b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "ft-window-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct Outcome {
    int status = -1;
    std::string output;  // standard output and error together
};

bool haveXvfbRun() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// Runs `command` (already quoted) on an X server of its own with no window
// manager, `screen` pixels in true colour. The caller's video and renderer
// choices are dropped (the other tests set the offscreen driver in this
// process's environment).
Outcome underXvfb(const std::string& command, const std::string& audioDriver, const fs::path& dir,
                  const std::string& screen = "1280x720") {
    const fs::path out = dir / "xvfb-output.txt";
    // Start looking for a free display at a number of our own, so tests run
    // side by side rarely race for one.
    const int display = 100 + static_cast<int>(getpid() % 400);
    const std::string line =
        "xvfb-run -a -n " + std::to_string(display) + " -s '-screen 0 " + screen +
        "x24' env -u SDL_VIDEODRIVER"
        " -u SDL_RENDER_DRIVER SDL_AUDIODRIVER=" +
        quote(audioDriver) + " " + command + " >" + quote(out.string()) + " 2>&1";
    const int raw = std::system(line.c_str());
    Outcome r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.output = readFile(out);
    return r;
}

#define SKIP_WITHOUT_XVFB()                                                            \
    if (!haveXvfbRun()) {                                                              \
        GTEST_SKIP() << "xvfb-run is not installed (deps/debian-packages.txt has it)"; \
    }

// Runs one of the DISABLED_ cases of this file (`test` is "Suite.Name" with
// the name's DISABLED_ left out) in its own process under Xvfb.
void runInWindow(const std::string& test, const std::string& screen = "1280x720") {
    TempDir dir;
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const std::string suite = test.substr(0, test.find('.') + 1);
    const std::string name = test.substr(suite.size());
    const Outcome r = underXvfb(quote(self.string()) + " --gtest_also_run_disabled_tests" +
                                    " --gtest_filter=" + quote(suite + "DISABLED_" + name),
                                "dummy", dir.path(), screen);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
}

// ---------------------------------------------------------------------------
// The engine in a window, run under Xvfb by the WindowTest cases below.

class WindowInXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through WindowTest, under Xvfb";
        engine::EngineConfig config;
        config.contentDir = dir_.path();
        if (realClock()) {
            config.fixedStep = 0.0;
        }
        engine_ = std::make_unique<engine::Engine>(config);
        ASSERT_TRUE(engine::openWindow(*engine_, windowOptions()));
        engine_->setInputFeeder([this](long long, engine::InputState& input) {
            engine::pumpWindowEvents(*engine_, input);
        });
        engine::useDeviceSound(*engine_);

        Scene& scene = scenes::create("WindowTestScene");
        GameObject& cam = scene.createObject("Main Camera");
        cam.setPosition({0.0f, 0.0f, -10.0f});
        auto& camera = cam.addComponent<Camera>();
        camera.orthographicSize = 3.6f;  // 100 pixels per unit at 720 pixels high
        camera.background = {kBackground.r / 255.0f, kBackground.g / 255.0f, kBackground.b / 255.0f,
                             1.0f};
        // A white marker of 20x20 pixels that follows the pointer.
        Ref<Texture> white = Texture::create(scene, 20, 20);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                white->setPixel(x, y, {1.0f, 1.0f, 1.0f, 1.0f});
            }
        }
        white->apply();
        GameObject& marker = scene.createObject("Marker");
        marker.addComponent<SpriteRenderer>().sprite =
            Sprite::create(scene, white, {0, 0, 20, 20}, {0.5f, 0.5f}, 100.0f);
        marker.addComponent<WindowTestFollower>();
        // The window's own first events (exposure, focus) go by.
        engine_->runFrames(3);
    }
    void TearDown() override { engine_.reset(); }

    virtual engine::WindowOptions windowOptions() const { return {}; }
    virtual bool realClock() const { return false; }

    SDL_Window* window() { return engine::windowOf(*engine_); }

    void push(SDL_Event event) {
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 3;
        e.tfinger.fingerId = 41;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = SDL_GetWindowID(window());
        push(e);
    }
    void mouseButton(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = SDL_GetWindowID(window());
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }

    // Runs the next frame with a screenshot of what it presented.
    Image frameWithScreenshot() {
        const fs::path png =
            dir_.path() / ("frame-" + std::to_string(engine_->frame() + 1) + ".png");
        engine::requestScreenshotAt(*engine_, engine_->frame() + 1, png);
        engine_->runFrame();
        return Image(png);
    }

    static constexpr Rgb kBackground{30, 60, 90};
    static constexpr Rgb kWhite{255, 255, 255};
    TempDir dir_;
    engine::LogCapture log_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(WindowInXvfb, DISABLED_FingerDragAndMouseClick) {
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    EXPECT_EQ(screen::width(), 1280);
    EXPECT_EQ(screen::height(), 720);
    const engine::InputState& input = engine_->input();

    // A finger goes down at a quarter across, half way up...
    finger(SDL_FINGERDOWN, 0.25f, 0.5f);
    Image shot = frameWithScreenshot();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input.touches()[0].position.x, 320.0f);
    EXPECT_EQ(input.touches()[0].position.y, 360.0f);
    EXPECT_TRUE(input.pointer().pressed);
    ASSERT_TRUE(shot.ok());
    EXPECT_TRUE(near(shot.atScreen(320.0f, 360.0f), kWhite));

    // ...is dragged to the middle of the upper half, drawn there that frame...
    finger(SDL_FINGERMOTION, 0.5f, 0.25f);
    shot = frameWithScreenshot();
    ASSERT_EQ(input.touches().size(), 1u);
    const int id = input.touches()[0].id;
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.touches()[0].position.x, 640.0f);
    EXPECT_EQ(input.touches()[0].position.y, 540.0f);
    EXPECT_TRUE(input.pointer().held);
    ASSERT_TRUE(shot.ok());
    EXPECT_TRUE(near(shot.atScreen(640.0f, 540.0f), kWhite));
    EXPECT_TRUE(near(shot.atScreen(320.0f, 360.0f), kBackground));
    EXPECT_TRUE(near(shot.atScreen(660.0f, 540.0f), kBackground));  // 20 pixels wide

    // ...and lifts; on the frame after, it is gone.
    finger(SDL_FINGERUP, 0.5f, 0.25f);
    engine_->runFrame();
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].id, id);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(input.pointer().released);
    engine_->runFrame();
    EXPECT_TRUE(input.touches().empty());

    // A mouse click at window (900, 100): the pointer, and finger 0 since
    // Xvfb has no touch device.
    ASSERT_EQ(SDL_GetNumTouchDevices(), 0);
    mouseButton(SDL_MOUSEBUTTONDOWN, 900, 100);
    shot = frameWithScreenshot();
    EXPECT_TRUE(input.pointer().pressed);
    EXPECT_EQ(input.pointer().position.x, 900.0f);
    EXPECT_EQ(input.pointer().position.y, 620.0f);
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].id, 0);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    ASSERT_TRUE(shot.ok());
    EXPECT_TRUE(near(shot.atScreen(900.0f, 620.0f), kWhite));
    EXPECT_TRUE(near(shot.atScreen(640.0f, 540.0f), kBackground));
    mouseButton(SDL_MOUSEBUTTONUP, 900, 100);
    engine_->runFrame();
    EXPECT_TRUE(input.pointer().released);
    ASSERT_EQ(input.touches().size(), 1u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);

    // The close button ends the run.
    EXPECT_FALSE(engine::windowWantsToQuit(*engine_));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    engine_->runFrame();
    EXPECT_TRUE(engine::windowWantsToQuit(*engine_));

    // Sound on the dummy driver, and every event was one the input expected.
    EXPECT_EQ(log_.count(log::Level::Warning), 0);
    EXPECT_EQ(log_.count(log::Level::Error), 0);
}

TEST_F(WindowInXvfb, DISABLED_ScreenFollowsTheWindowSize) {
    SDL_SetWindowSize(window(), 800, 600);
    // The X server confirms the new size a moment later.
    for (int i = 0; i < 100 && screen::width() != 800; ++i) {
        SDL_Delay(10);
        engine_->runFrame();
    }
    EXPECT_EQ(screen::width(), 800);
    EXPECT_EQ(screen::height(), 600);
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_FLOAT_EQ(Camera::main()->aspect(), 800.0f / 600.0f);

    // The frame is drawn at the new size, with the pointer's press on it: a
    // click at the window's centre marks the screen's centre.
    mouseButton(SDL_MOUSEBUTTONDOWN, 400, 300);
    const Image shot = frameWithScreenshot();
    ASSERT_TRUE(shot.ok());
    EXPECT_EQ(shot.width(), 800);
    EXPECT_EQ(shot.height(), 600);
    EXPECT_TRUE(near(shot.atScreen(400.0f, 300.0f), kWhite));
    EXPECT_TRUE(near(shot.atScreen(10.0f, 10.0f), kBackground));
    EXPECT_EQ(log_.count(log::Level::Error), 0);
}

// A frame that would look like the one the window shows is neither drawn
// nor presented; each kind of visible change presents exactly one frame, and
// a screenshot of a kept frame still shows the picture.
TEST_F(WindowInXvfb, DISABLED_OnlyFramesThatChangeThePictureArePresented) {
    Scene& scene = *scenes::active();
    GameObject& canvas = scene.createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& labelObject = scene.createObject("Label", &canvas);
    labelObject.addComponent<RectTransform>().sizeDelta = {300.0f, 80.0f};
    Text& label = labelObject.addComponent<Text>();
    label.text = "one";
    GameObject& still = scene.createObject("Still");
    Ref<Texture> pixels = Texture::create(scene, 4, 4);
    pixels->setPixel(0, 0, {1.0f, 0.0f, 0.0f, 1.0f});
    pixels->apply();
    auto& stillSprite = still.addComponent<SpriteRenderer>();
    stillSprite.sprite = Sprite::create(scene, pixels, {0, 0, 4, 4}, {0.5f, 0.5f}, 4.0f);
    still.setPosition({-3.0f, 0.0f, 0.0f});
    GameObject& cameraObject = *scene.find("Main Camera");
    Camera& camera = *cameraObject.getComponent<Camera>();

    auto presented = [this] { return engine::windowFrames(*engine_).presented; };
    auto settle = [this] {
        for (int i = 0; i < 5; ++i) {
            engine_->runFrame();
        }
    };
    settle();
    const long long before = presented();
    settle();
    ASSERT_EQ(presented(), before) << "a still frame was presented";

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"the sprite moves",
         [&] {
             still.setPosition({-2.0f, 0.0f, 0.0f});
         }},
        {"its tint changes",
         [&] {
             stillSprite.color = {0.5f, 1.0f, 1.0f, 1.0f};
         }},
        {"its texels change",
         [&] {
             pixels->setPixel(1, 1, {0.0f, 1.0f, 0.0f, 1.0f});
             pixels->apply();
         }},
        {"its texture is another of the same size",
         [&] {
             Ref<Texture> other = Texture::create(scene, 4, 4);
             other->apply();
             stillSprite.sprite = Sprite::create(scene, other, {0, 0, 4, 4}, {0.5f, 0.5f}, 4.0f);
         }},
        {"the sprite is switched off", [&] { stillSprite.setEnabled(false); }},
        {"the label's text changes", [&] { label.text = "two"; }},
        {"the label's colour changes",
         [&] {
             label.color = {1.0f, 0.0f, 0.0f, 1.0f};
         }},
        {"the camera moves",
         [&] {
             cameraObject.setPosition({0.5f, 0.0f, -10.0f});
         }},
        {"the camera zooms", [&] { camera.orthographicSize = 4.0f; }},
        {"the background changes",
         [&] {
             camera.background = {0.0f, 0.0f, 0.0f, 1.0f};
         }},
    };
    for (const Change& c : changes) {
        const long long at = presented();
        c.make();
        settle();
        EXPECT_EQ(presented(), at + 1) << c.what;
    }
    // Exposed again (as after another window covered it): drawn once more.
    const long long at = presented();
    engine::repaintWindow(*engine_);
    settle();
    EXPECT_EQ(presented(), at + 1);
    // A screenshot of a kept frame shows what the window shows.
    const Image shot = frameWithScreenshot();
    ASSERT_TRUE(shot.ok());
    EXPECT_TRUE(near(shot.atScreen(10.0f, 10.0f), {0, 0, 0}));
    EXPECT_EQ(presented(), at + 1);
    EXPECT_EQ(log_.count(log::Level::Error), 0);
}

// A window on a real clock, paced as the program paces it.
class PacedWindowInXvfb : public WindowInXvfb {
protected:
    bool realClock() const override { return true; }
};

TEST_F(PacedWindowInXvfb, DISABLED_AStillWindowRestsAndWakesOnTimeAndAtOnceOnInput) {
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    WindowTestBell& bell = scenes::active()->createObject("Bell").addComponent<WindowTestBell>();
    engine::FramePacer pacer(60.0, true);
    // Frames as the program runs them, for `wall` seconds or until `done`.
    auto run = [&](double wall, const std::function<bool()>& done = {}) {
        int frames = 0;
        for (const auto end = Clock::now() + std::chrono::duration<double>(wall);
             Clock::now() < end && !(done && done());) {
            engine_->runFrame();
            ++frames;
            if (!(done && done())) {
                pacer.afterFrame(*engine_);
            }
        }
        return frames;
    };
    run(2.0 * engine::FramePacer::kStillBeforeRest);

    // Nothing moves: over a second the loop steps a few times, not 60.
    const long long restsBefore = pacer.rests();
    const int stillFrames = run(1.0);
    EXPECT_LE(stillFrames, 6);
    EXPECT_GE(pacer.rests() - restsBefore, 2);

    // A delayed call due in 0.3 s, made by a still frame, still comes at
    // 0.3 s and a frame (a rest of the longest length would make it late).
    bell.arm = true;
    const long long restsBeforeCall = pacer.rests();
    run(3.0, [&] { return bell.rungAt >= 0.0; });
    ASSERT_GE(bell.rungAt, 0.0) << "the delayed call never came";
    EXPECT_GE(bell.rungAt - bell.armedAt, WindowTestBell::kDelay - 0.001);
    EXPECT_LE(bell.rungAt - bell.armedAt, WindowTestBell::kDelay + 0.1);
    EXPECT_GE(pacer.rests(), restsBeforeCall + 1) << "the loop did not rest meanwhile";

    // A finger going down while the loop rests wakes it at once; the frame
    // that reads the touch follows the one that caught up with the rest, so
    // it steps a frame's time, not the rest's.
    run(2.0 * engine::FramePacer::kStillBeforeRest);
    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.touchId = 3;
    down.tfinger.fingerId = 41;
    down.tfinger.x = 0.5f;
    down.tfinger.y = 0.5f;
    down.tfinger.windowID = SDL_GetWindowID(window());
    std::atomic<Clock::rep> pushedAt{0};
    const long long restsBeforeTouch = pacer.rests();
    std::thread finger([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        pushedAt = Clock::now().time_since_epoch().count();
        SDL_PushEvent(&down);
    });
    run(3.0, [&] { return !engine_->input().touches().empty(); });
    const Clock::time_point seenAt = Clock::now();
    finger.join();
    ASSERT_EQ(engine_->input().touches().size(), 1u) << "the touch was never read";
    EXPECT_GE(pacer.rests(), restsBeforeTouch + 1) << "the loop did not rest before the touch";
    EXPECT_LT(seconds(seenAt - Clock::time_point(Clock::duration(pushedAt.load()))), 0.1);
    EXPECT_LT(engine_->deltaTime(), 0.05);
    EXPECT_EQ(log_.count(log::Level::Error), 0);
}

// Full screen, as `--fullscreen` without `--size` asks for (the 1280x720
// default), on a 1600x900 X server with no window manager: nobody resizes the
// window there, so it must be made covering the display, or the pointer
// lands away from where the player points (and the frame is cut).
class FullscreenWindowInXvfb : public WindowInXvfb {
protected:
    engine::WindowOptions windowOptions() const override {
        engine::WindowOptions options;
        options.fullscreen = true;
        return options;
    }
};

TEST_F(FullscreenWindowInXvfb, DISABLED_PointerIsWhereThePlayerPoints) {
    EXPECT_EQ(screen::width(), 1600);
    EXPECT_EQ(screen::height(), 900);
    // The real pointer moved on the X server, in its coordinates (origin
    // top-left), and where the game sees it (origin bottom-left).
    struct Case {
        int x, y;
        Vec2 seen;
    };
    const Case cases[] = {
        {800, 450, {800.0f, 450.0f}}, {100, 60, {100.0f, 840.0f}}, {1500, 850, {1500.0f, 50.0f}}};
    for (const Case& c : cases) {
        SDL_WarpMouseGlobal(c.x, c.y);
        // The X server reports the move a moment later.
        for (int i = 0; i < 100 && engine_->input().pointer().position != c.seen; ++i) {
            SDL_Delay(10);
            engine_->runFrame();
        }
        const Vec2 p = engine_->input().pointer().position;
        EXPECT_EQ(p.x, c.seen.x) << "pointer at " << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.seen.y) << "pointer at " << c.x << "," << c.y;
    }
    EXPECT_EQ(log_.count(log::Level::Error), 0);
}

// ---------------------------------------------------------------------------
// The tests ctest runs

TEST(WindowTest, FingerDragAndMouseClickAreSeenAndDrawnInTheirFrame) {
    SKIP_WITHOUT_XVFB();
    runInWindow("WindowInXvfb.FingerDragAndMouseClick");
}

TEST(WindowTest, OnlyFramesThatChangeThePictureArePresented) {
    SKIP_WITHOUT_XVFB();
    runInWindow("WindowInXvfb.OnlyFramesThatChangeThePictureArePresented");
}

TEST(WindowTest, ScreenFollowsTheWindowSize) {
    SKIP_WITHOUT_XVFB();
    runInWindow("WindowInXvfb.ScreenFollowsTheWindowSize");
}

TEST(WindowTest, AStillWindowRestsAndWakesOnTimeAndAtOnceOnInput) {
    SKIP_WITHOUT_XVFB();
    runInWindow("PacedWindowInXvfb.AStillWindowRestsAndWakesOnTimeAndAtOnceOnInput");
}

TEST(WindowTest, FullScreenWithNoWindowManagerPutsThePointerWhereThePlayerPoints) {
    SKIP_WITHOUT_XVFB();
    runInWindow("FullscreenWindowInXvfb.PointerIsWhereThePlayerPoints", "1600x900");
}

TEST(WindowTest, WindowAndHeadlessScreenshotsOfAFrameAgree) {
    SKIP_WITHOUT_XVFB();
    TempDir dir;
    const fs::path window = dir.path() / "window.png";
    const fs::path headless = dir.path() / "headless.png";
    const std::string common = " --scene DrawingExample --frames 3 --data " +
                               quote((dir.path() / "data").string()) + " --screenshot-at 2:";
    const Outcome shown =
        underXvfb(quote(kProgram.string()) + common + quote(window.string()), "dummy", dir.path());
    ASSERT_EQ(shown.status, 0) << shown.output;
    EXPECT_NE(shown.output.find("in a 1280x720 window"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("in a window, vsync on"), std::string::npos) << shown.output;
    EXPECT_EQ(countOf(shown.output, "kernels run on the "), 1) << shown.output;
    EXPECT_EQ(shown.output.find("[warning]"), std::string::npos) << shown.output;
    const std::string headlessRun = quote(kProgram.string()) + " --headless" + common +
                                    quote(headless.string()) + " >" +
                                    quote((dir.path() / "headless.txt").string()) + " 2>&1";
    ASSERT_EQ(std::system(headlessRun.c_str()), 0) << readFile(dir.path() / "headless.txt");

    const Image a(window);
    const Image b(headless);
    ASSERT_TRUE(a.ok() && b.ok());
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    // The same drawing code on the same rasteriser: blends may differ by a
    // level or two, nothing may be missing or moved.
    int worst = 0;
    long long off = 0;
    for (int row = 0; row < a.height(); ++row) {
        for (int x = 0; x < a.width(); ++x) {
            const Rgb p = a.at(x, row);
            const Rgb q = b.at(x, row);
            const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            worst = std::max(worst, d);
            off += d > 2 ? 1 : 0;
        }
    }
    EXPECT_LE(worst, 8);
    EXPECT_LE(off, static_cast<long long>(a.width()) * a.height() / 1000);
}

TEST(WindowTest, ScriptedRunInAWindowPlaysItsInputAndWritesItsDumpsAndLog) {
    SKIP_WITHOUT_XVFB();
    TempDir dir;
    const fs::path content = dir.path() / "content";
    fs::create_directories(content / "scenes");
    // A toggle of 100 x 100 pixels at (100, 100): a click on it switches it on.
    std::ofstream(content / "scenes" / "Switch.json") << R"({"version": 1, "objects": [
        {"name": "Main Camera", "position": [0, 0, -10], "components": [{"kind": "Camera"}]},
        {"name": "Canvas", "components": [{"kind": "Canvas"}]},
        {"name": "Switch", "parent": "Canvas", "components": [
          {"kind": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
            "pivot": [0, 0], "anchoredPosition": [100, 100], "sizeDelta": [100, 100]}},
          {"kind": "Image", "fields": {"raycastTarget": true}},
          {"kind": "Toggle", "fields": {"isOn": false, "interactable": true}}]}]})";
    const fs::path script = dir.path() / "click.script";
    std::ofstream(script) << "at 2 pointer down 150 150\nat 3 pointer up 150 150\n";
    const fs::path sceneDump = dir.path() / "scene.json";
    const fs::path settingsDump = dir.path() / "settings.json";
    const fs::path logFile = dir.path() / "run.log";
    const Outcome r =
        underXvfb(quote(kProgram.string()) + " --content " + quote(content.string()) +
                      " --scene Switch --frames 6 --data " + quote((dir.path() / "data").string()) +
                      " --input " + quote(script.string()) + " --dump-scene " +
                      quote(sceneDump.string()) + " --dump-settings " +
                      quote(settingsDump.string()) + " --log " + quote(logFile.string()),
                  "dummy", dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    const json dump = json::parse(readFile(sceneDump), nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << readFile(sceneDump);
    EXPECT_EQ(dump["frame"], 5);
    const json* toggle = nullptr;
    for (const json& o : dump["scenes"][0]["objects"]) {
        for (const json& c : o["components"]) {
            if (o["path"] == "Canvas/Switch" && c["kind"] == "Toggle") {
                toggle = &c;
            }
        }
    }
    ASSERT_NE(toggle, nullptr) << dump.dump(2);
    EXPECT_EQ((*toggle)["fields"]["isOn"], true) << "the script's click did not reach the toggle";
    EXPECT_EQ(json::parse(readFile(settingsDump), nullptr, false), json::object());
    const std::string log = readFile(logFile);
    EXPECT_NE(log.find("running scene \"Switch\" in a 1280x720 window for 6 frames"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("finished after 6 frames"), std::string::npos) << log;
    EXPECT_NE(log.find("the window runs on X11 (SDL's \"x11\" video driver)"), std::string::npos)
        << log;
}

TEST(WindowTest, MissingSoundDeviceIsOneWarningAndTheGameGoesOn) {
    SKIP_WITHOUT_XVFB();
    TempDir dir;
    const Outcome r = underXvfb(quote(kProgram.string()) + " --scene DrawingExample --frames 5" +
                                    " --data " + quote((dir.path() / "data").string()),
                                "no-such-sound-driver", dir.path());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(countOf(r.output, "[warning]"), 1) << r.output;
    EXPECT_EQ(countOf(r.output, "[warning] no sound device"), 1) << r.output;
    EXPECT_NE(r.output.find("finished after 5 frames"), std::string::npos) << r.output;
}

// The window carries the game's own icon (the desktop entry's picture at
// 64 x 64), as the window manager reads it from the X server.
TEST(WindowTest, TheWindowShowsTheGamesIcon) {
    SKIP_WITHOUT_XVFB();
    if (std::system("command -v xprop >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xprop is not installed (deps/debian-packages.txt has it)";
    }
    TempDir dir;
    const fs::path log = dir.path() / "run.txt";
    const std::string program = quote(kProgram.string()) +
                                " --scene DrawingExample --frames 100000000 --data " +
                                quote((dir.path() / "data").string());
    const std::string script = program + " >" + quote(log.string()) +
                               " 2>&1 & p=$!; i=0; until grep -q ' window' " + quote(log.string()) +
                               " || [ $i -ge 600 ]; do sleep 0.1; i=$((i+1)); done;"
                               " xprop -name Fingertrail _NET_WM_ICON | head -n 1; kill -TERM $p;"
                               " wait $p";
    const Outcome r = underXvfb("sh -c " + quote(script), "dummy", dir.path());
    EXPECT_EQ(r.status, 0) << r.output << readFile(log);
    EXPECT_NE(r.output.find("Icon (64 x 64)"), std::string::npos) << r.output << readFile(log);
}

// A kiosk ignores the close button, but a logout or a shutdown (SIGTERM) ends
// it after the frame in progress, as the hidden corner would.
// The program itself rests on a still screen, unless the run names its
// frames (here --frames), whose frames then keep coming at --fps. Both run
// side by side for about a second after their windows show.
TEST(WindowTest, TheProgramRestsOnAStillScreenUnlessTheRunNamesItsFrames) {
    SKIP_WITHOUT_XVFB();
    TempDir dir;
    const fs::path resting = dir.path() / "resting.txt";
    const fs::path counted = dir.path() / "counted.txt";
    auto program = [&](const std::string& extra, const fs::path& log, const std::string& data) {
        return quote(kProgram.string()) + " --scene DrawingExample" + extra + " --data " +
               quote((dir.path() / data).string()) + " >" + quote(log.string()) + " 2>&1 &";
    };
    auto shown = [](const fs::path& log) {
        return "grep -q 'first frame presented' " + quote(log.string());
    };
    const std::string script = program("", resting, "a") + " a=$!; " +
                               program(" --frames 100000000", counted, "b") +
                               " b=$!; i=0; until { " + shown(resting) + " && " + shown(counted) +
                               "; } || [ $i -ge 600 ]; do sleep 0.1; i=$((i+1)); done; sleep 1.2;"
                               " kill -TERM $a $b; wait $a && wait $b";
    const Outcome r = underXvfb("sh -c " + quote(script), "dummy", dir.path());
    const std::string a = readFile(resting);
    const std::string b = readFile(counted);
    ASSERT_EQ(r.status, 0) << r.output << a << b;
    // About two rests a second: the scene waits for nothing.
    const auto rests = [](const std::string& log) {
        const std::string word = ", and rested ";
        const auto at = log.find(word);
        return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + word.size());
    };
    EXPECT_GE(rests(a), 1) << a;
    EXPECT_EQ(rests(b), 0) << b;
}

TEST(WindowTest, AKioskStopsWhenTheSystemAsksItTo) {
    SKIP_WITHOUT_XVFB();
    TempDir dir;
    const fs::path log = dir.path() / "kiosk.txt";
    const std::string program = quote(kProgram.string()) +
                                " --kiosk --scene DrawingExample --frames 100000000 --data " +
                                quote((dir.path() / "data").string());
    // The signal is sent once the window is up and the run has said so.
    const std::string script = program + " >" + quote(log.string()) +
                               " 2>&1 & p=$!; i=0; until grep -q ' window' " + quote(log.string()) +
                               " || [ $i -ge 600 ]; do sleep 0.1; i=$((i+1)); done; kill -TERM $p;"
                               " wait $p";
    const Outcome r = underXvfb("sh -c " + quote(script), "dummy", dir.path());
    const std::string shown = readFile(log);
    EXPECT_EQ(r.status, 0) << r.output << shown;
    EXPECT_NE(shown.find("[info] signal 15 ("), std::string::npos) << shown;
}

}  // namespace
}  // namespace ft::windowtest
