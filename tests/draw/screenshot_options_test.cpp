// The runner's --screenshot and --screenshot-at options, run as a script
// would: the files appear at the screen size, and what cannot be written or
// never happens is exit status 2.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "draw_fixture.h"

namespace ft::drawtest {
namespace {

// The tests start this binary as a separate process, so it must be built before they run.
const fs::path kProgram = fs::path(FT_BINARY_DIR) / "fingertrail";

// A camera on a green background and nothing else.
const char* kGreenScene = R"({"version": 1, "objects": [
    {"name": "Main Camera", "position": [0, 0, -10],
     "components": [{"kind": "Camera", "fields": {"background": [0, 1, 0, 1]}}]}]})";

// Each test gets a content folder holding one scene, starts the program on it with run(), and then
// judges the exit status, the captured stderr and the PNG files left behind.
class DrawScreenshotOptions : public DrawTest {
protected:
    // The scene has to lie at scenes/Green.json because run() passes dir() as the content folder
    // and Green as the scene name.
    DrawScreenshotOptions() { writeText(dir() / "scenes" / "Green.json", kGreenScene); }

    // Runs headless on this test's folders; returns the exit status, stderr in `err`.
    int run(const std::vector<std::string>& extra, std::string* err = nullptr) {
        // The single quotes keep a path with spaces, such as "first again.png", in one shell word.
        // No path or argument may itself contain a single quote.
        std::string command = "'" + kProgram.string() + "' --headless --scene Green --content '" +
                              dir().string() + "' --data '" + (dir() / "data").string() + "'";
        for (const std::string& a : extra) {
            command += " '" + a + "'";
        }
        // The shell empties this file on every run, so a test that calls run() in a loop reads
        // only the latest run's messages.
        const fs::path errFile = dir() / "stderr.txt";
        command += " 2>'" + errFile.string() + "' >/dev/null";
        const int raw = std::system(command.c_str());
        if (err) {
            std::ifstream in(errFile);
            *err = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        }
        // A status of -1 means there was no normal exit. It matches neither 0 nor 2, so such a run
        // fails the caller's check.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    // Size and centre pixel of a PNG, or a failure.
    static ::testing::AssertionResult isGreenShot(const fs::path& file, int w, int h) {
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(IMG_Load(file.string().c_str()),
                                                               SDL_FreeSurface);
        if (!s) {
            return ::testing::AssertionFailure() << "cannot read " << file;
        }
        // RGBA32 puts the bytes in memory as red, green, blue, alpha on either endianness, so p[0]
        // to p[3] can be read as channels whatever format the PNG loaded in.
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgba(
            SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
        // Rows are stepped by pitch, since a surface row may be padded beyond w * 4 bytes. At
        // 90x50 this is row 25, column 45, so 25 * pitch + 180.
        const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) +
                        (rgba->h / 2) * rgba->pitch + (rgba->w / 2) * 4;
        if (rgba->w != w || rgba->h != h || p[0] != 0 || p[1] != 255 || p[2] != 0 || p[3] != 255) {
            return ::testing::AssertionFailure()
                   << file << " is " << rgba->w << "x" << rgba->h << " with centre (" << int(p[0])
                   << ", " << int(p[1]) << ", " << int(p[2]) << ", " << int(p[3]) << ")";
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(DrawScreenshotOptions, WritesEveryRequestedFileAtTheScreenSize) {
    // The test does not create the "out" folder itself, while the other two files go straight into
    // dir().
    const fs::path exit = dir() / "out" / "exit.png";
    const fs::path first = dir() / "first.png";
    const fs::path again = dir() / "first again.png";
    std::string err;
    // Frames count from 0, and frame 0 is asked for twice under two names: the second request must
    // add a file, not replace the first.
    ASSERT_EQ(
        run({"--frames", "4", "--size", "90x50", "--screenshot", exit.string(), "--screenshot-at",
             "0:" + first.string(), "--screenshot-at", "0:" + again.string()},
            &err),
        0)
        << err;
    EXPECT_TRUE(isGreenShot(exit, 90, 50));
    EXPECT_TRUE(isGreenShot(first, 90, 50));
    EXPECT_TRUE(isGreenShot(again, 90, 50));
}

TEST_F(DrawScreenshotOptions, MissedOrUnwritableScreenshotsAreStatusTwo) {
    // A regular file stands where the second case needs a folder, so plain-file/x.png cannot be
    // created.
    writeText(dir() / "plain-file", "x");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* logged;
    };
    // With --frames 3 the frames are 0, 1 and 2, so 3 is the first number that never comes.
    const std::vector<Case> cases = {
        {"a frame after the run",
         {"--frames", "3", "--screenshot-at", "3:" + (dir() / "late.png").string()},
         "no screenshot of frame 3"},
        {"an exit file that cannot be made",
         {"--frames", "1", "--screenshot", (dir() / "plain-file" / "x.png").string()},
         "cannot write the screenshot"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(run(c.args, &err), 2) << c.what << ": " << err;
        EXPECT_NE(err.find(c.logged), std::string::npos) << c.what << ": " << err;
    }
    EXPECT_FALSE(fs::exists(dir() / "late.png"));
}

TEST_F(DrawScreenshotOptions, BadValuesAreRefusedBeforeAnythingRuns) {
    // In order: no colon, a frame that is not a number, a negative frame, and an empty file name.
    for (const std::string value : {"12", "x:a.png", "-1:a.png", "3:"}) {
        std::string err;
        EXPECT_EQ(run({"--screenshot-at", value}, &err), 2) << value;
        // rfind with position 0 can match only at the very start, so the refusal must be the first
        // thing on stderr.
        EXPECT_EQ(err.rfind("fingertrail: --screenshot-at", 0), 0u) << value << ": " << err;
    }
}

}  // namespace
}  // namespace ft::drawtest
