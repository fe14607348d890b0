// The child's kept pictures: PNG files in the data folder's "pictures"
// folder that a later run reads back texel for texel, replaced whole, all
// removed at once, and refused under a name that is no picture's.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log_sink.h"
#include "platform/children.h"
#include "platform/pictures.h"
#include "platform/scene.h"
#include "tests/support/test_dir.h"

namespace ft::test {
namespace {

namespace fs = std::filesystem;

// A w x h picture whose texels all differ, with some alpha.
std::vector<std::uint8_t> picture(int w, int h, std::uint8_t seed) {
    // Widening before the multiplication keeps the whole product in std::size_t; each texel takes
    // four bytes, alpha last.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        // The cast wraps modulo 256, and since 7 is odd no byte value repeats within 256 bytes.
        // With seed 1 the first texel is 1, 8, 15, 22 and the second starts at 29, so swapped rows
        // or channels would show in a comparison.
        rgba[i] = static_cast<std::uint8_t>(i * 7 + seed);
    }
    return rgba;
}

// Every test gets a fresh folder and makes its own engines inside the test body, so they are gone
// before the destructor removes the folder. Two engines made in turn from the same config stand
// for two runs of the program.
class KeptPictures : public ::testing::Test {
protected:
    KeptPictures() : dir_(freshTestDir("ft-pictures")) {}
    ~KeptPictures() override { fs::remove_all(dir_); }

    engine::EngineConfig config(bool onDisk = true) const {
        engine::EngineConfig cfg;
        cfg.contentDir = dir_;
        // Without this the data folder keeps its default, which the removal test uses as its
        // in-memory case.
        if (onDisk) {
            cfg.dataDir = dir_ / "data";  // as the program runs
        }
        return cfg;
    }
    // The texels of the picture kept under `name`, read in a scene of its own.
    static std::vector<std::uint8_t> read(const std::string& name, int& w, int& h) {
        Scene& s = scenes::create("Reader");
        Ref<Texture> t = pictures::load(s, name);
        std::vector<std::uint8_t> bytes;
        // Zeroed first, so a picture that cannot be loaded gives 0 x 0 along with the empty vector
        // callers check for.
        w = h = 0;
        if (t) {
            w = t->width();
            h = t->height();
            // Copied out before the scene is unloaded, so the result does not depend on how long
            // the texture lives.
            bytes = t->uploadedBytes();
        }
        scenes::unload("Reader");
        return bytes;
    }
    // Holds while there is a single child; once a second is added the pictures move, and that test
    // asks children::folder() instead.
    fs::path pictures() const { return dir_ / "data" / "pictures"; }

    const fs::path dir_;
};

TEST_F(KeptPictures, AKeptPictureIsAFileALaterRunReadsBackAsItWas) {
    // The sizes differ in shape and in bytes (60 against 64), so swapped sides or leftovers of the
    // first picture would be noticed.
    const auto first = picture(5, 3, 1);
    const auto second = picture(4, 4, 9);
    {
        engine::Engine engine(config());
        ASSERT_TRUE(pictures::save("AlarmClock", 5, 3, first));
        EXPECT_TRUE(fs::is_regular_file(pictures() / "AlarmClock.png"));
        EXPECT_TRUE(pictures::has("AlarmClock"));
        EXPECT_FALSE(pictures::has("Ball"));
    }
    {
        engine::Engine engine(config());
        int w = 0;
        int h = 0;
        EXPECT_EQ(read("AlarmClock", w, h), first) << "rows in order, alpha kept";
        EXPECT_EQ(w, 5);
        EXPECT_EQ(h, 3);
        ASSERT_TRUE(pictures::save("AlarmClock", 4, 4, second));
        EXPECT_EQ(read("AlarmClock", w, h), second) << "replaced whole";
        EXPECT_TRUE(read("Ball", w, h).empty());
    }
    // Counts the folder's entries: only AlarmClock.png, though it was saved twice.
    EXPECT_EQ(std::distance(fs::directory_iterator(pictures()), fs::directory_iterator()), 1)
        << "no temporary file left beside it";
}

// Each child has pictures of their own, beside their own store; the first
// child's pictures move with that child's store when a second child comes.
TEST_F(KeptPictures, PicturesFollowTheChildWhoIsPlaying) {
    engine::Engine engine(config());
    ASSERT_TRUE(pictures::save("Ball", 1, 1, {1, 1, 1, 255}));
    const int first = children::current();
    const std::optional<int> second = children::add("Second", 1);
    ASSERT_TRUE(second.has_value());
    // Adding a child does not switch to it: the first is still current until choose() is called.
    EXPECT_TRUE(pictures::has("Ball")) << "the first child's picture moved with their store";
    ASSERT_TRUE(children::choose(*second));
    EXPECT_FALSE(pictures::has("Ball"));
    ASSERT_TRUE(pictures::save("Ball", 1, 1, {2, 2, 2, 255}));
    EXPECT_TRUE(fs::is_regular_file(fs::path(children::folder()) / "pictures" / "Ball.png"));
    // Runs while the second child is current, so only that child's Ball may go.
    pictures::removeAll();
    ASSERT_TRUE(children::choose(first));
    int w = 0;
    int h = 0;
    EXPECT_EQ(read("Ball", w, h), (std::vector<std::uint8_t>{1, 1, 1, 255}))
        << "clearing one child's leaves the other's";
}

TEST_F(KeptPictures, RemovingAllTakesThePicturesAndLeavesEverythingElse) {
    for (const bool onDisk : {true, false}) {
        SCOPED_TRACE(onDisk ? "on disk" : "in memory");
        engine::Engine engine(config(onDisk));
        ASSERT_TRUE(pictures::save("Ball", 2, 2, picture(2, 2, 3)));
        ASSERT_TRUE(pictures::save("Fan", 2, 2, picture(2, 2, 4)));
        if (onDisk) {
            // The temporary stream closes at the end of this statement, so the file is complete
            // before removeAll() runs.
            std::ofstream(pictures() / "notes.txt") << "a grown-up's file";
        }
        pictures::removeAll();
        EXPECT_FALSE(pictures::has("Ball"));
        EXPECT_FALSE(pictures::has("Fan"));
        int w = 0;
        int h = 0;
        EXPECT_TRUE(read("Ball", w, h).empty());
        if (onDisk) {
            EXPECT_TRUE(fs::exists(pictures() / "notes.txt"));
            EXPECT_FALSE(fs::exists(pictures() / "Ball.png"));
        }
        pictures::removeAll();  // nothing left to remove is no error
    }
}

TEST_F(KeptPictures, ANameThatIsNoPicturesOrBytesThatAreNoPictureAreRefused) {
    engine::Engine engine(config());
    engine::LogCapture log;
    const std::string tooLong(65, 'a');
    // c_str() gives every entry of the list the same type, which the braces need to deduce one.
    for (const std::string name : {"", "../settings", "a.b", "a/b", "Ball ", tooLong.c_str()}) {
        SCOPED_TRACE(name);
        const int before = log.count(log::Level::Error);
        EXPECT_FALSE(pictures::save(name, 1, 1, {0, 0, 0, 255}));
        EXPECT_FALSE(pictures::has(name));
        int w = 0;
        int h = 0;
        EXPECT_TRUE(read(name, w, h).empty());
        // The two lines come from save() and from the load inside read(); has() answers false
        // without logging.
        EXPECT_EQ(log.count(log::Level::Error) - before, 2) << "one line for each refusal";
    }
    // The longest name accepted; the 65 letters above are one too many.
    EXPECT_TRUE(pictures::save(std::string(64, 'a'), 1, 1, {0, 0, 0, 255}));
    EXPECT_TRUE(pictures::save("Ball_2-b", 1, 1, {0, 0, 0, 255}));

    struct Bad {
        int w;
        int h;
        std::size_t bytes;
    };
    // The first is a texel short (12 bytes, not 16). The others have byte counts that match their
    // product, 0 * 1 * 4 = 0 and -1 * -1 * 4 = 4, so only a check on the sides themselves refuses
    // them.
    for (const Bad b : {Bad{2, 2, 12}, Bad{0, 1, 0}, Bad{-1, -1, 4}}) {
        const int before = log.count(log::Level::Error);
        EXPECT_FALSE(pictures::save("Fan", b.w, b.h, std::vector<std::uint8_t>(b.bytes)));
        EXPECT_EQ(log.count(log::Level::Error) - before, 1);
    }
    EXPECT_FALSE(pictures::has("Fan"));
}

TEST_F(KeptPictures, ADamagedFileReadsAsNoPictureWithOneError) {
    engine::Engine engine(config());
    // Nothing has been saved yet, so the test makes the folder itself.
    fs::create_directories(pictures());
    std::ofstream(pictures() / "Ball.png", std::ios::binary) << "not a picture at all";
    engine::LogCapture log;
    int w = 0;
    int h = 0;
    EXPECT_TRUE(read("Ball", w, h).empty());
    EXPECT_EQ(log.count(log::Level::Error, "Ball.png"), 1);
    ASSERT_TRUE(pictures::save("Ball", 1, 1, {9, 9, 9, 255})) << "a new one replaces it";
    EXPECT_EQ(read("Ball", w, h), (std::vector<std::uint8_t>{9, 9, 9, 255}));
}

}  // namespace
}  // namespace ft::test
