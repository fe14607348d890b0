// The game's own videos and sounds (made by content/tools/make_media.py)
// load and have the shapes the scenes count on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/audio.h"
#include "platform/video.h"

namespace ft::media_test {
namespace {

const std::filesystem::path kContent = std::filesystem::path(FT_SOURCE_DIR) / "content";

// The win video fills an 800 x 450 card of the interface: 1686 x 949 pixels
// on a 2560 x 1600 screen, so it is made at least that large to stay sharp.
TEST(MediaContent, WinVideoIsTwoSecondsAtTheSizeItIsShown) {
    const auto clip = VideoClip::loadFile(kContent / "video/win.webm");
    EXPECT_GE(clip->width(), 1686);
    EXPECT_GE(clip->height(), 949);
    EXPECT_EQ(clip->width() * 9, clip->height() * 16);
    EXPECT_DOUBLE_EQ(clip->frameRate(), 25.0);
    EXPECT_EQ(clip->frameCount(), 50);
    EXPECT_DOUBLE_EQ(clip->length(), 2.0);
    const std::vector<std::uint8_t> first = clip->frame(0);  // a copy: frame() reuses its buffer
    EXPECT_NE(clip->frame(30), first);
}

TEST(MediaContent, SoundsHaveTheirLengths) {
    const auto wink = AudioClip::loadFile(kContent / "sound/wink.ogg");
    EXPECT_NEAR(wink->length(), 0.35f, 1.0f / 22050.0f);
    // The moving sound loops: exactly one second, no more.
    const auto moving = AudioClip::loadFile(kContent / "sound/moving.wav");
    EXPECT_EQ(moving->frames(), 22050);
    EXPECT_EQ(moving->length(), 1.0f);
    EXPECT_EQ(moving->channels(), 1);
}

TEST(MediaContent, MusicLoopsWithoutASeamAndTheCheerIsShort) {
    // Eight seconds exactly, quiet at both ends, so the loop does not click
    // where its end meets its start.
    const auto music = AudioClip::loadFile(kContent / "sound/music.ogg");
    EXPECT_EQ(music->frames(), 8 * 22050);
    ASSERT_FALSE(music->samples().empty());
    const auto quiet = [](std::int16_t s) { return s > -400 && s < 400; };
    EXPECT_TRUE(quiet(music->samples().front()));
    EXPECT_TRUE(quiet(music->samples().back()));
    // Gentle: it never comes near full scale.
    std::int16_t peak = 0;
    for (std::int16_t s : music->samples()) {
        peak = std::max<std::int16_t>(peak, static_cast<std::int16_t>(s < 0 ? -s : s));
    }
    EXPECT_LT(peak, 16000);
    EXPECT_GT(peak, 2000) << "but it is heard";

    const auto cheer = AudioClip::loadFile(kContent / "sound/cheer.ogg");
    EXPECT_NEAR(cheer->length(), 0.9f, 1.0f / 22050.0f);
}

}  // namespace
}  // namespace ft::media_test
