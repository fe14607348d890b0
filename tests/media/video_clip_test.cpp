// Video clips: what probing finds, frames decoded on demand (forwards, back
// again, clamped), the picture the right way up, and files that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "media_fixture.h"
#include "platform/asset.h"
#include "platform/texture.h"
#include "platform/video.h"

namespace ft::media_test {
namespace {

std::unique_ptr<VideoClip> open(const std::string& rel) {
    return VideoClip::loadFile(files().dir() / rel);
}

// The first `count` frames of a clip of its own, decoded in order: what
// every other way of reaching them must give.
std::vector<std::vector<std::uint8_t>> framesInOrder(const std::string& rel, int count) {
    const auto reference = open(rel);
    std::vector<std::vector<std::uint8_t>> inOrder;
    for (int i = 0; i < count; ++i) {
        inOrder.push_back(reference->frame(i));
    }
    return inOrder;
}

struct ProbeCase {
    int rate;
    int frames;
    int width;
    int height;
};

TEST(MediaVideoClip, ProbeFindsRateFramesSizeAndLength) {
    const ProbeCase cases[] = {{10, 10, 64, 48}, {25, 10, 33, 17}, {7, 3, 64, 48}};
    for (const ProbeCase& c : cases) {
        const auto clip = open(files().testsrc(c.rate, c.frames, c.width, c.height));
        SCOPED_TRACE(clip->describe());
        EXPECT_DOUBLE_EQ(clip->frameRate(), c.rate);
        EXPECT_EQ(clip->frameCount(), c.frames);
        EXPECT_EQ(clip->width(), c.width);
        EXPECT_EQ(clip->height(), c.height);
        EXPECT_DOUBLE_EQ(clip->length(), static_cast<double>(c.frames) / c.rate);
        // Every frame is the whole picture, opaque, and differs from the last.
        std::vector<std::uint8_t> previous;
        for (int i = 0; i < c.frames; ++i) {
            const std::vector<std::uint8_t> texels = clip->frame(i);
            ASSERT_EQ(texels.size(), static_cast<std::size_t>(c.width * c.height * 4));
            for (std::size_t a = 3; a < texels.size(); a += 4) {
                ASSERT_EQ(texels[a], 255) << "frame " << i;
            }
            EXPECT_NE(texels, previous) << "frame " << i;
            previous = texels;
        }
    }
}

TEST(MediaVideoClip, EarlierFramesDecodeAgainFromTheStart) {
    const std::string rel = files().testsrc(10, 10);
    const std::vector<std::vector<std::uint8_t>> inOrder = framesInOrder(rel, 10);
    const auto clip = open(rel);
    for (int i : {7, 2, 9, 0, 0, 5, 4, 8}) {
        EXPECT_EQ(clip->frame(i), inOrder[static_cast<std::size_t>(i)]) << "frame " << i;
    }
    // Outside the clip: its first and last frames.
    EXPECT_EQ(clip->frame(-3), inOrder.front());
    EXPECT_EQ(clip->frame(1000), inOrder.back());
}

TEST(MediaVideoClip, RowZeroIsTheBottomOfThePicture) {
    // Red over the top half, blue below.
    const auto clip = open(
        files().made("video/halves.webm",
                     "-f lavfi -i color=c=blue:s=32x32:r=5:d=1 -vf "
                     "drawbox=x=0:y=0:w=32:h=16:color=red:t=fill -pix_fmt yuv420p -c:v libvpx"));
    const std::vector<std::uint8_t>& t = clip->frame(0);
    auto texel = [&](int x, int y) { return &t[static_cast<std::size_t>((y * 32 + x) * 4)]; };
    for (int x : {2, 16, 29}) {
        const std::uint8_t* low = texel(x, 3);
        const std::uint8_t* high = texel(x, 28);
        EXPECT_LT(low[0], 60);
        EXPECT_GT(low[2], 180);
        EXPECT_GT(high[0], 180);
        EXPECT_LT(high[2], 60);
    }
}

TEST(MediaVideoClip, UnusableFilesThrowAssetErrorNamingTheFile) {
    std::string head;
    {
        std::ifstream in(files().dir() / files().testsrc(10, 10), std::ios::binary);
        head.assign(100, '\0');
        in.read(head.data(), 100);
    }
    const std::string cases[] = {
        files().raw("video/empty.webm", ""),
        files().raw("video/text.webm", "a drawing of a video, not a video"),
        files().raw("video/cut.webm", head),
        files().wav(8000, 8000, 1),
        files().made("video/sound_only.ogg", "-f lavfi -i sine=duration=0.2 -c:a libvorbis"),
        "video/not_there.webm",
    };
    for (const std::string& rel : cases) {
        SCOPED_TRACE(rel);
        try {
            open(rel);
            ADD_FAILURE() << "no error";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(fs::path(rel).filename().string()),
                      std::string::npos)
                << e.what();
        }
    }
}

// A clip decodes ahead on one thread of its own: the same one thread while
// it plays, however many frames it shows, none once its last frame was
// asked for or the clip is gone mid-play (its thread is joined, not left
// decoding into a freed decoder). A replay starts the thread again. The ends
// are waited for: a joined thread is still counted for a moment.
TEST(MediaVideoClip, OneDecodingThreadPerClipGoesWithTheEndOrTheClip) {
    const std::string rel = files().testsrc(10, 10);
    const std::set<int> before = threadIds();
    const int count = static_cast<int>(before.size());
    ASSERT_EQ(threadCount(), count);
    const auto started = [&] {
        std::vector<int> added;
        for (const int id : threadIds()) {
            if (!before.contains(id)) {
                added.push_back(id);
            }
        }
        return added;
    };
    {
        const auto clip = open(rel);
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            clip->frame(0);
            const std::vector<int> decoding = started();
            ASSERT_EQ(decoding.size(), 1u) << "one thread decodes ahead";
            for (int i = 1; i < 9; ++i) {
                clip->frame(i);
                EXPECT_EQ(started(), decoding) << "the same thread at frame " << i;
            }
            clip->frame(9);
            EXPECT_EQ(threadCountOnceAt(count), count) << "the last frame ends the thread";
        }
    }
    for (int shown : {0, 4}) {
        {
            const auto clip = open(rel);
            clip->frame(shown);  // the frame after it is being decoded as the clip goes
        }
        EXPECT_EQ(threadCountOnceAt(count), count);
    }
}

// A clip told to stop decoding ahead at any frame lets its thread go, and
// the frames asked for after that (the next one, one further on, one back)
// are the ones a clip that never stopped gives.
TEST(MediaVideoClip, StoppingTheDecodeAheadKeepsEveryFrameTheSame) {
    const std::string rel = files().testsrc(10, 12);
    const std::vector<std::vector<std::uint8_t>> inOrder = framesInOrder(rel, 12);
    // Past the last frame the clip shows the last one.
    const auto expected = [&](int i) { return inOrder[static_cast<std::size_t>(std::min(i, 11))]; };
    const int before = threadCount();
    for (int stoppedAt : {0, 3, 10}) {
        for (int next : {stoppedAt + 1, stoppedAt + 2, stoppedAt - 1 < 0 ? 0 : stoppedAt - 1}) {
            SCOPED_TRACE("stopped at " + std::to_string(stoppedAt) + ", then " +
                         std::to_string(next));
            const auto clip = open(rel);
            for (int i = 0; i <= stoppedAt; ++i) {
                clip->frame(i);
            }
            clip->stopDecodingAhead();
            EXPECT_EQ(threadCountOnceAt(before), before);
            EXPECT_EQ(clip->frame(next), expected(next));
            EXPECT_EQ(clip->frame(next + 1), expected(next + 1));
            clip->stopDecodingAhead();
            clip->stopDecodingAhead();  // twice is once
        }
        EXPECT_EQ(threadCount(), before);
    }
}

// A clip whose first frame is decoded ahead (asked from another thread, as a
// scene build asks) gives exactly the frames it gives without that, whatever
// it had shown before: nothing yet, its whole length, part of it (a pause:
// the clip must go on where it stands, not from its start; a stop: the next
// start is at frame 0), only frame 0.
TEST(MediaVideoClip, FirstFrameDecodedAheadKeepsEveryFrameTheSame) {
    const std::string rel = files().testsrc(10, 12);
    const std::vector<std::vector<std::uint8_t>> inOrder = framesInOrder(rel, 12);
    struct Case {
        const char* before;
        int shown;                 // frames 0 .. shown - 1 were asked for first
        bool stopped;              // then playback stopped rather than paused
        std::vector<int> thenAsk;  // and these after the first frame was asked ahead
    };
    const Case cases[] = {
        {"nothing shown", 0, false, {0, 1, 2, 11}},    {"played to its end", 12, false, {0, 1, 2}},
        {"paused part-way", 5, false, {5, 6, 0}},      {"stopped part-way", 5, true, {0, 1, 5}},
        {"only its first frame", 1, false, {1, 0, 2}},
    };
    const int before = threadCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        const auto clip = open(rel);
        for (int i = 0; i < c.shown; ++i) {
            clip->frame(i);
        }
        clip->stopDecodingAhead(c.stopped);
        threadCountOnceAt(before);  // a stop lets the thread finish the frame in hand first
        std::thread([&] { clip->prepareFirstFrame(); }).join();
        clip->prepareFirstFrame();  // twice is once
        for (int i : c.thenAsk) {
            EXPECT_EQ(clip->frame(i), inOrder[static_cast<std::size_t>(i)]) << "frame " << i;
        }
    }
    EXPECT_EQ(threadCountOnceAt(before), before) << "no thread is left behind";
}

// Asked for its first frame ahead from another thread all the while it
// plays, twice through, a clip still shows every frame as it should (the
// sanitizers see the two threads take turns on the decoder).
TEST(MediaVideoClip, FirstFrameAskedAheadWhilePlayingChangesNoFrame) {
    const std::string rel = files().testsrc(10, 10);
    const std::vector<std::vector<std::uint8_t>> inOrder = framesInOrder(rel, 10);
    const auto clip = open(rel);
    std::atomic<bool> done{false};
    std::thread asker([&] {
        while (!done.load()) {
            clip->prepareFirstFrame();
            std::this_thread::yield();
        }
    });
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(clip->frame(i), inOrder[static_cast<std::size_t>(i)])
                << "pass " << pass << ", frame " << i;
        }
    }
    done.store(true);
    asker.join();
}

// Frames written into textures, as players show them: whether a frame is
// swapped in from the decoding thread's spares or copied (the clip's own
// copy asked for again, a second texture on the same frame, a frame decoded
// on the asking thread), both copies of the texture hold exactly the frame,
// and the clip's own frames stay right beside them.
TEST(MediaVideoClip, FramesWrittenIntoTexturesAreTheFramesInOrder) {
    const std::string rel = files().testsrc(10, 12);
    const std::vector<std::vector<std::uint8_t>> inOrder = framesInOrder(rel, 12);
    struct Ask {
        int frame;
        int texture;  // 0 or 1; -1 asks the clip itself
    };
    struct Case {
        const char* what;
        bool firstFrameAhead;  // as a scene build asks for it
        std::vector<Ask> asks;
    };
    const Case cases[] = {
        {"in order", false, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {"first frame ahead, in order", true, {{0, 0}, {1, 0}, {2, 0}, {11, 0}, {0, 0}}},
        {"the same frame twice", true, {{0, 0}, {1, 0}, {1, 0}, {2, 0}}},
        {"two textures", true, {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 0}, {3, 1}}},
        {"skipping and going back", true, {{0, 0}, {3, 0}, {4, 0}, {1, 0}, {2, 0}}},
        {"the clip asked between", true, {{0, 0}, {1, -1}, {1, 0}, {2, 0}, {2, -1}, {3, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto clip = open(rel);
        if (c.firstFrameAhead) {
            clip->prepareFirstFrame();
        }
        Texture textures[2] = {Texture(clip->width(), clip->height()),
                               Texture(clip->width(), clip->height())};
        for (const Ask& ask : c.asks) {
            SCOPED_TRACE("frame " + std::to_string(ask.frame) + " into " +
                         std::to_string(ask.texture));
            const auto& expected = inOrder[static_cast<std::size_t>(ask.frame)];
            if (ask.texture < 0) {
                EXPECT_EQ(clip->frame(ask.frame), expected);
                continue;
            }
            Texture& t = textures[ask.texture];
            const std::uint64_t version = t.version();
            clip->frameInto(ask.frame, t);
            EXPECT_EQ(t.cpuBytes(), expected);
            EXPECT_EQ(t.uploadedBytes(), expected);
            int low = 0;
            int high = 0;
            EXPECT_TRUE(t.changedRowsSince(version, low, high));
            EXPECT_EQ(low, 0);
            EXPECT_EQ(high, clip->height());
        }
    }
}

TEST(MediaVideoClip, TextureOfAnotherSizeIsRefusedAndKeptAsItWas) {
    const auto clip = open(files().testsrc(10, 4));
    for (const auto& [w, h] : {std::pair{clip->width() + 1, clip->height()},
                               std::pair{clip->width(), clip->height() - 1}, std::pair{0, 0}}) {
        Texture t(w, h);
        const std::uint64_t version = t.version();
        EXPECT_THROW(clip->frameInto(0, t), std::invalid_argument) << w << "x" << h;
        EXPECT_EQ(t.version(), version);
    }
}

using MediaVideoClipCache = MediaFixture;

TEST_F(MediaVideoClipCache, LoadsThroughTheAssetCacheOrThrows) {
    Ref<VideoClip> clip = assets::load<VideoClip>(files().testsrc(10, 10));
    EXPECT_EQ(clip->frameCount(), 10);
    EXPECT_THROW(assets::load<VideoClip>(files().raw("video/junk.webm", "junk")), AssetError);
}

TEST(MediaVideoClip, ClipWithoutAFileHasNoFrames) {
    VideoClip empty;
    EXPECT_EQ(empty.frameCount(), 0);
    EXPECT_EQ(empty.length(), 0.0);
    EXPECT_THROW(empty.frame(0), std::logic_error);
}

}  // namespace
}  // namespace ft::media_test
