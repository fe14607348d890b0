// Video players on the game clock: which frame is shown when, the end event
// (once, or once per pass when looping), pausing, stopping, switching off,
// the renderer and image showing the frames, files that break mid-play, and
// the same frames on every headless run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/scene_file.h"
#include "engine/core/world.h"
#include "media_fixture.h"
#include "platform/audio.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "platform/video.h"

namespace ft::media_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Reads the bytes in place as characters and hashes them, so frames can be compared and listed as
// one number. std::hash promises equal results only within one run of the program, so these values
// must not be written into a test as expected numbers.
std::size_t hashOf(const std::vector<std::uint8_t>& bytes) {
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// One engine serves the whole test, so a frame number counts from the start of the test and not
// from play(). By the numbers the tests expect, engine_.frame() is the last frame run, the first
// frame is 0, and frame 0 moves no clip time: a player that wakes before it is at f / 60 seconds
// on frame f.
class MediaVideoPlayer : public MediaFixture {
protected:
    // A player of `rel` on an object of its own, fields set before it wakes.
    VideoPlayer& player(const std::string& rel, bool looping = false, bool playOnAwake = false,
                        const std::string& name = "Screen") {
        // The object has to stay inactive until the fields are in. playOnAwake takes effect on
        // waking, so a clip or flag set after setActive(true) would come too late for it.
        GameObject& o = dormant(name);
        auto& p = o.addComponent<VideoPlayer>();
        p.clip = assets::load<VideoClip>(rel);
        p.isLooping = looping;
        p.playOnAwake = playOnAwake;
        o.setActive(true);
        return p;
    }

    // Writes down the frame of every end event, checking its argument.
    void recordEnds(VideoPlayer& p) {
        // The listener writes into ends_ of the fixture, whichever player it belongs to, so a test
        // that goes through several players has to clear ends_ between them.
        p.loopPointReached.addListener(p, [this, &p](const MethodArg& arg) {
            const auto* ref = std::get_if<Ref<Trackable>>(&arg);
            // get_if gives null when the argument holds another type, so the pointer is tested
            // before the reference behind it is compared.
            EXPECT_TRUE(ref && ref->get() == &p) << "the event carries its player";
            ends_.push_back(engine_.frame());
        });
    }

    // Frame n itself is run too, and nothing runs if it has been reached already. After play() on
    // frame 0, runUntilFrame(10) therefore gives the player ten steps, frames 1 to 10.
    void runUntilFrame(long long n) {
        while (engine_.frame() < n) {
            engine_.runFrame();
        }
    }

    // The player must have its texture by now, from waking with playOnAwake, prepare() or play().
    // The result is a reference, so a test that compares one moment with a later one should keep a
    // copy or a hash.
    const std::vector<std::uint8_t>& shown(const VideoPlayer& p) {
        return p.texture()->uploadedBytes();
    }

    std::vector<long long> ends_;
};

// framesToEnd is 60 * frames / rate rounded up, since the event waits for the first step that
// reaches the length. For 3 frames at 7 per second that is 25.71, so 26.
struct EndCase {
    int rate;
    int frames;
    long long framesToEnd;  // game frames at 60 per second from play() to the event
};

TEST_F(MediaVideoPlayer, EndEventIsRaisedOnceWhenTheLengthHasPassed) {
    const EndCase cases[] = {
        {10, 10, 60},  // 1 s
        {25, 10, 24},  // 0.4 s
        {7, 3, 26},    // 0.43 s ends within game frame 25's step
    };
    for (const EndCase& c : cases) {
        const std::string rel = files().testsrc(c.rate, c.frames);
        SCOPED_TRACE(rel);
        // The cases share one fixture, and the ends of the case before would otherwise be counted
        // again.
        ends_.clear();
        VideoPlayer& p = player(rel);
        recordEnds(p);
        // The number of the frame run on the next line. play() comes after it, so the first step
        // of the clip is frame start + 1 and the last is start + framesToEnd.
        const long long start = engine_.frame() + 1;
        engine_.runFrame();
        p.play();
        // The 90 extra frames are longer than the longest clip here, 60 frames, so a second event
        // from a player that started over would be seen.
        runUntilFrame(start + c.framesToEnd + 90);
        EXPECT_THAT(ends_, ElementsAre(start + c.framesToEnd));
        EXPECT_FALSE(p.isPlaying());
        // It rests on its last frame.
        const auto last = VideoClip::loadFile(files().dir() / rel);
        // The expected picture comes from a separate read of the same file, and frames count from
        // 0.
        EXPECT_EQ(shown(p), last->frame(c.frames - 1));
        // The time rests at the exact length, not at the step that passed it: for the 7 per second
        // clip 3/7 = 0.4286 s, although 26 steps make 0.4333 s.
        EXPECT_DOUBLE_EQ(p.time(), static_cast<double>(c.frames) / c.rate);
        p.gameObject().destroy();
    }
}

// The clip lasts 10 / 25 = 0.4 s, 24 game frames, and the player wakes before frame 0, so the
// passes end on multiples of 24.
TEST_F(MediaVideoPlayer, LoopingPlayerRaisesTheEventOncePerPass) {
    VideoPlayer& p = player(files().testsrc(25, 10), /*looping=*/true, /*playOnAwake=*/true);
    recordEnds(p);
    runUntilFrame(100);
    EXPECT_THAT(ends_, ElementsAre(24, 48, 72, 96));
    EXPECT_TRUE(p.isPlaying());
    // Frame 100 is four steps into the fifth pass, as 100 - 96 = 4. The time starts over with each
    // pass and does not add up across them.
    EXPECT_NEAR(p.time(), 4.0 / 60.0, 1e-9);
}

TEST_F(MediaVideoPlayer, ShownFrameIsTheClockTimesTheFrameRate) {
    const std::string rel = files().testsrc(10, 10);
    const auto reference = VideoClip::loadFile(files().dir() / rel);
    VideoPlayer& p = player(rel, false, /*playOnAwake=*/true);
    std::vector<std::size_t> frameHashes;
    // The ten reference frames are hashed once here, so the loop below compares numbers and not
    // whole pictures on 60 game frames.
    for (int i = 0; i < 10; ++i) {
        frameHashes.push_back(hashOf(reference->frame(i)));
    }
    for (long long f = 0; f < 60; ++f) {
        engine_.runFrame();
        // On game frame f the clock is at f / 60 s, and ten video frames a second make that video
        // frame f / 6 rounded down: frames 0 to 5 show picture 0, frame 6 shows picture 1.
        ASSERT_EQ(hashOf(shown(p)), frameHashes[static_cast<std::size_t>(f / 6)])
            << "game frame " << f;
    }
    // If the pictures were alike, the loop above would pass even with a player stuck on its first
    // one.
    EXPECT_NE(frameHashes[0], frameHashes[1]);
}

TEST_F(MediaVideoPlayer, RendererAndImageShowTheChangingTexture) {
    // The screen sleeps until both targets are set, because the player hands out its sprite on
    // waking. The image sits on another object, so the player has to reach it through its
    // reference.
    GameObject& screen = dormant("Screen");
    auto& renderer = screen.addComponent<SpriteRenderer>();
    auto& image = scene_.createObject("Picture").addComponent<Image>();
    auto& p = screen.addComponent<VideoPlayer>();
    p.clip = assets::load<VideoClip>(files().testsrc(10, 10));
    p.targetRenderer = Ref<SpriteRenderer>(renderer);
    p.targetImage = Ref<Image>(image);
    p.playOnAwake = true;
    screen.setActive(true);

    // Checked with ASSERT because the lines below go through the sprite. No frame has run yet, so
    // waking alone has put it there.
    ASSERT_TRUE(renderer.sprite.alive());
    // Both targets hold the same sprite, and that sprite draws the player's own texture. One
    // upload therefore changes both, with no sprite to swap per frame.
    EXPECT_EQ(renderer.sprite.get(), image.sprite.get());
    EXPECT_EQ(&renderer.sprite->texture(), p.texture().get());
    // The sprite covers the whole picture, 64 by 48 pixels for a test clip made without a size.
    EXPECT_EQ(renderer.sprite->rect(), (Rect{0, 0, 64, 48}));
    engine_.runFrame();
    // A copy, since the texture's content is replaced later while the sprite stays the same.
    const std::vector<std::uint8_t> first = renderer.sprite->texture().uploadedBytes();
    // Frames 1 to 5 follow frame 0. The next one, frame 6, is at 0.1 s, where a clip of ten frames
    // per second moves to its second picture.
    engine_.runFrames(5);
    EXPECT_EQ(renderer.sprite->texture().uploadedBytes(), first);  // still video frame 0
    engine_.runFrame();
    EXPECT_NE(renderer.sprite->texture().uploadedBytes(), first);
}

TEST_F(MediaVideoPlayer, PrepareShowsTheFirstFrameWithoutPlaying) {
    const std::string rel = files().testsrc(10, 10);
    VideoPlayer& p = player(rel);
    // Waking with a clip does not prepare the player when playOnAwake is off.
    EXPECT_FALSE(p.isPrepared());
    p.prepare();
    EXPECT_TRUE(p.isPrepared());
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(shown(p), VideoClip::loadFile(files().dir() / rel)->frame(0));
    engine_.runFrames(30);
    // Half a second has gone by on the game clock, but a prepared player that is not playing adds
    // none of it. The time was never stepped, so it can be compared exactly.
    EXPECT_EQ(p.time(), 0.0);
}

TEST_F(MediaVideoPlayer, PauseHoldsTheClockAndPlayResumes) {
    VideoPlayer& p = player(files().testsrc(10, 10));
    recordEnds(p);
    // Runs frame 0 first, so that the steps after play() are counted from frame 1.
    engine_.runFrame();
    p.play();
    runUntilFrame(10);
    p.pause();
    EXPECT_FALSE(p.isPlaying());
    runUntilFrame(40);
    EXPECT_NEAR(p.time(), 10.0 / 60.0, 1e-9);
    p.play();
    runUntilFrame(200);
    // The clip needs 60 steps. It had 10 before the pause and gets the other 50 from frame 41 on,
    // which ends it on frame 90. A play() that started over would end it on frame 100.
    EXPECT_THAT(ends_, ElementsAre(90));
}

TEST_F(MediaVideoPlayer, StopRewindsAndPlayStartsAPassAfresh) {
    VideoPlayer& p = player(files().testsrc(10, 10));
    recordEnds(p);
    engine_.runFrame();
    p.play();
    runUntilFrame(30);
    p.stop();
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(p.time(), 0.0);
    // Well past frame 60, where the clip would have ended had stop() not taken effect.
    runUntilFrame(100);
    EXPECT_TRUE(ends_.empty());
    p.play();
    p.play();  // already playing: carries on
    runUntilFrame(200);
    // The whole second is played again from frame 100, so the end is on frame 160. With the 30
    // steps from before stop() kept it would be on frame 130.
    EXPECT_THAT(ends_, ElementsAre(160));
}

TEST_F(MediaVideoPlayer, SwitchingTheObjectOffStopsIt) {
    VideoPlayer& p = player(files().testsrc(10, 10), /*looping=*/true, /*playOnAwake=*/true);
    recordEnds(p);
    // Twenty frames are a third of the pass, so no end has been raised when the object goes off.
    engine_.runFrames(20);
    p.gameObject().setActive(false);
    EXPECT_FALSE(p.isPlaying());
    engine_.runFrames(100);
    p.gameObject().setActive(true);
    // A pass takes 60 frames, so 100 would show an end if playback had resumed. Neither the
    // looping flag nor playOnAwake starts the player again when its object comes back on.
    engine_.runFrames(100);
    EXPECT_TRUE(ends_.empty());
    EXPECT_FALSE(p.isPlaying());
}

// However playback stops before the clip's end, the clip's decoding thread
// ends with it rather than waiting for a next frame that never comes; and a
// player that plays again gets its frames and its end as before.
TEST_F(MediaVideoPlayer, PlaybackStoppedMidwayEndsTheClipsDecodingThread) {
    struct Case {
        const char* how;
        std::function<void(VideoPlayer&)> stopIt;
        bool playsOn;      // the player is still there to play again
        int clipsPlaying;  // clips still decoding ahead afterwards
    };
    // The swap to another clip is the one case that leaves a thread running: the old clip's thread
    // ends and the new clip's takes its place, so the count stays one above the start.
    const Case cases[] = {
        {"stop", [](VideoPlayer& p) { p.stop(); }, true, 0},
        {"pause", [](VideoPlayer& p) { p.pause(); }, true, 0},
        {"its object switched off", [](VideoPlayer& p) { p.gameObject().setActive(false); }, false,
         0},
        {"its object destroyed", [](VideoPlayer& p) { p.gameObject().destroy(); }, false, 0},
        {"its scene unloaded",
         [](VideoPlayer& p) { scenes::unload(p.gameObject().scene().name()); }, false, 0},
        {"another clip played",
         [](VideoPlayer& p) {
             // The clip is replaced while the old one still plays. play() has to notice the
             // change, not just carry on.
             p.clip = assets::load<VideoClip>(files().testsrc(10, 20));
             p.play();
         },
         true, 1},
    };
    // 30 frames at 10 per second last 180 game frames, so after 20 of them the clip is far from
    // its end and its thread still has work.
    const std::string rel = files().testsrc(10, 30, 160, 120);
    // Thread counts are compared with this starting value, as other threads may be running before
    // any player exists.
    const int before = threadCount();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.how);
        // A scene for each case, under a name of its own, so that unloading by name takes away
        // just this case's player.
        Scene& scene = scenes::create("Case" + std::to_string(i));
        GameObject& o = scene.createObject("Screen");
        o.setActive(false);
        auto& p = o.addComponent<VideoPlayer>();
        p.clip = assets::load<VideoClip>(rel);
        o.setActive(true);
        // After the object is destroyed or the scene unloaded, p refers to an object that is gone.
        // This reference can still be asked whether the player is alive, and that is done before p
        // is used again.
        const Ref<VideoPlayer> player(&p);
        p.play();
        engine_.runFrames(20);
        ASSERT_EQ(threadCount(), before + 1) << "one thread decodes ahead while it plays";
        c.stopIt(p);
        // A destroyed object lasts until the end of its frame, so a frame has to run before its
        // thread can be expected to end.
        engine_.runFrame();
        EXPECT_EQ(threadCountOnceAt(before + c.clipsPlaying), before + c.clipsPlaying);
        if (c.playsOn && player.alive()) {
            // Listening starts here, after the stop, and ends_ is emptied of the cases before, so
            // what is counted below belongs to this second round of playing.
            recordEnds(p);
            ends_.clear();
            p.play();
            const long long started = engine_.frame();
            // Enough for the longest of the three, the stopped clip with its full 180 frames; the
            // paused one has less left and the swapped one lasts 120.
            engine_.runFrames(400);
            EXPECT_EQ(ends_.size(), 1u);
            EXPECT_FALSE(p.isPlaying());
            EXPECT_LT(started, engine_.frame());
            EXPECT_EQ(threadCountOnceAt(before), before) << "the last frame ends it too";
        }
    }
    EXPECT_EQ(warnings(), 0);
    EXPECT_EQ(errors(), 0);
}

TEST_F(MediaVideoPlayer, PlayOrPrepareWithoutAClipNamesThePlayer) {
    auto& p = scene_.createObject("Blank").addComponent<VideoPlayer>();
    // Both calls must refuse in the same way, so both go through one check as member pointers.
    for (auto call : {&VideoPlayer::play, &VideoPlayer::prepare}) {
        // Caught by hand and not with EXPECT_THROW, because the message has to be read: it must
        // tell which object and which component lack the clip.
        try {
            (p.*call)();
            ADD_FAILURE() << "no error";
        } catch (const MissingReferenceError& e) {
            EXPECT_THAT(e.what(), HasSubstr("object Blank"));
            EXPECT_THAT(e.what(), HasSubstr("VideoPlayer"));
        }
    }
    // The refused calls leave the player as it was, neither playing nor prepared.
    EXPECT_FALSE(p.isPlaying());
    EXPECT_FALSE(p.isPrepared());
}

TEST_F(MediaVideoPlayer, FileThatFailsDuringPlaybackLeavesAStillFrameAndKeepsTime) {
    fs::copy_file(files().dir() / files().testsrc(10, 10), files().dir() / "video/doomed.webm",
                  fs::copy_options::overwrite_existing);
    // Probed as it loads, the file goes before the player is switched on:
    // the clip's own thread may open it as soon as the player wakes, and a
    // file it holds open would still play.
    GameObject& o = dormant("Screen");
    auto& p = o.addComponent<VideoPlayer>();
    p.clip = assets::load<VideoClip>("video/doomed.webm");
    fs::remove(files().dir() / "video/doomed.webm");
    o.setActive(true);
    recordEnds(p);
    engine_.runFrame();
    p.play();
    runUntilFrame(120);
    EXPECT_EQ(warnings("still frame"), 1);
    EXPECT_EQ(errors(), 0);
    EXPECT_THAT(ends_, ElementsAre(60));
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(MediaVideoPlayer, ClipWithoutFramesEndsAtOnceEvenWhenLooping) {
    VideoClip empty;  // made in code, never read from a file
    GameObject& o = dormant("Empty");
    auto& p = o.addComponent<VideoPlayer>();
    // The player refers to a local clip, which goes away before the engine does. That is why the
    // object is destroyed and one more frame is run at the end of the test: the player is gone
    // while the clip still exists.
    p.clip = Ref<VideoClip>(empty);
    p.isLooping = true;
    o.setActive(true);
    recordEnds(p);
    engine_.runFrame();
    p.play();
    engine_.runFrames(3);
    EXPECT_THAT(ends_, ElementsAre(1));  // the first step after play()
    // A pass of no length would end again without the clock moving, so the player stops here in
    // spite of isLooping.
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(warnings("still frame"), 1);
    o.destroy();
    engine_.runFrame();
}

// Two runs of the same scene: the same texture on every frame, the same
// end frames.
TEST(MediaVideoPlayerRuns, FramesAndEndsFallOnTheSameFramesEveryRun) {
    const std::string rel = files().testsrc(25, 10);
    // Each run builds its own engine, scene and player and lets them go on return, so the second
    // run starts from frame 0 like the first. A plain TEST is used because the fixture would keep
    // an engine of its own.
    auto run = [&rel] {
        engine::Engine engine(mediaConfig());
        Scene& scene = scenes::create("Runs");
        GameObject& o = scene.createObject("Screen");
        o.setActive(false);
        auto& p = o.addComponent<VideoPlayer>();
        p.clip = assets::load<VideoClip>(rel);
        p.isLooping = true;
        p.playOnAwake = true;
        // Ends and picture hashes go into one list. The event comes while the frame runs, so its
        // line stands before the hash of that same frame, and their order is compared too.
        std::vector<std::string> trace;
        p.loopPointReached.addListener(
            p, [&](const MethodArg&) { trace.push_back("end " + std::to_string(engine.frame())); });
        o.setActive(true);
        for (int f = 0; f < 90; ++f) {
            engine.runFrame();
            trace.push_back(std::to_string(hashOf(p.texture()->uploadedBytes())));
        }
        return trace;
    };
    const std::vector<std::string> first = run();
    EXPECT_EQ(run(), first);
    // Two traces without a single end would also be equal, so the first end, at 0.4 s, is looked
    // for by name.
    EXPECT_EQ(std::count(first.begin(), first.end(), "end 24"), 1);
}

TEST_F(MediaVideoPlayer, SceneFileWiresTheEndOfAVideoToASound) {
    const std::string video = files().testsrc(25, 10);
    const std::string sound = files().wav(22050, 44100, 1);
    // The text is cut open at the two clip paths to put in the generated files. The references are
    // plain object names: the renderer is found on "Screen" itself, and the event names an object
    // and the method to call on it.
    const std::string text = R"({"objects": [
        {"name": "Cheer", "components": [
            {"kind": "AudioSource", "fields": {"clip": ")" +
                             sound + R"(", "volume": 0.8}}]},
        {"name": "Screen", "components": [
            {"kind": "SpriteRenderer"},
            {"kind": "VideoPlayer", "fields": {
                "clip": ")" + video +
                             R"(", "playOnAwake": true, "isLooping": false,
                "targetRenderer": "Screen",
                "loopPointReached": [{"object": "Cheer", "method": "Play"}]}}]}
    ]})";
    // Added beside the fixture's own scene, which scene_ still refers to.
    Scene& scene = engine_.world().addScene(
        engine::readSceneText(text, "win.json", "Win", engine_.assets()), LoadMode::Additive);
    auto& cheer = scene.find("Cheer")->requireComponent<AudioSource>("sound");
    auto& screen = scene.find("Screen")->requireComponent<SpriteRenderer>("renderer");
    // No frame has run, so joining the world was enough to wake the player and connect the
    // renderer named in the text.
    EXPECT_TRUE(screen.sprite.alive());
    engine_.runFrames(24);  // frames 0..23
    EXPECT_FALSE(cheer.isPlaying());
    engine_.runFrame();  // frame 24: the video ends
    EXPECT_TRUE(cheer.isPlaying());
    EXPECT_EQ(errors(), 0);
}

// What a scene's players make ahead is bounded: 80 players of one 1280 x 720
// clip that start as their scene joins would make 80 textures of 3.7 MB of
// its first frame as it joined (1,000 of them took 8 GiB); the scene is
// refused once they pass 256 MiB.
TEST_F(MediaVideoPlayer, WhatAScenesPlayersMakeAheadIsBounded) {
    const std::string video = files().testsrc(25, 2, 1280, 720);
    std::string objects;
    for (int i = 0; i < 80; ++i) {
        objects += std::string(i == 0 ? "" : ", ") + R"({"name": "Screen)" + std::to_string(i) +
                   R"(", "components": [{"kind": "VideoPlayer", "fields": {"clip": ")" + video +
                   R"(", "playOnAwake": true}}]})";
    }
    const std::string text = R"({"objects": [)" + objects + "]}";
    try {
        engine::readSceneText(text, "crowd.json", "Crowd", engine_.assets());
        ADD_FAILURE() << "built";
    } catch (const engine::SceneFileError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("crowd.json"), std::string::npos) << message;
        EXPECT_NE(message.find("make ahead takes more than 256 MiB"), std::string::npos) << message;
    }
}

// A damaged sound or video is one error line naming it, and the scene is
// built without it: the sound plays nothing, quietly, and the video is a
// pass of no frames whose end comes at once, so what waits for it goes on.
TEST_F(MediaVideoPlayer, DamagedSoundsAndVideosAreLeftOutAndTheSceneGoesOn) {
    const std::string good = files().wav(22050, 44100, 1);
    const std::string real = files().testsrc(25, 10);
    const auto bytesOf = [&](const std::string& rel) {
        std::ifstream in(files().dir() / rel, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    struct Damage {
        const char* what;
        std::string sound;
        std::string video;
    };
    const Damage damage[] = {
        {"garbage", std::string(300, '\x5a'), std::string(300, '\x5a')},
        {"cut short", std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16), bytesOf(real).substr(0, 40)},
        {"empty", "", ""},
        {"each the other's file", bytesOf(real), bytesOf(good)},
    };
    int n = 0;
    for (const Damage& d : damage) {
        SCOPED_TRACE(d.what);
        const std::string sound = "damaged/sound" + std::to_string(n) + ".wav";
        const std::string video = "damaged/video" + std::to_string(n++) + ".webm";
        fs::create_directories(files().dir() / "damaged");
        std::ofstream(files().dir() / sound, std::ios::binary) << d.sound;
        std::ofstream(files().dir() / video, std::ios::binary) << d.video;
        const std::string text = R"({"objects": [
            {"name": "Cheer", "components": [{"kind": "AudioSource", "fields": {"clip": ")" +
                                 good + R"("}}]},
            {"name": "Click", "components": [{"kind": "AudioSource", "fields": {
                "clip": ")" + sound +
                                 R"(", "playOnAwake": true}}]},
            {"name": "Screen", "components": [
                {"kind": "SpriteRenderer"},
                {"kind": "VideoPlayer", "fields": {"clip": ")" +
                                 video + R"(", "playOnAwake": true, "targetRenderer": "Screen",
                    "loopPointReached": [{"object": "Cheer", "method": "Play"}]}}]}
        ]})";
        log_.clear();
        std::unique_ptr<Scene> built;
        ASSERT_NO_THROW(built = engine::readSceneText(text, "win.json", "Win", engine_.assets()));
        Scene& scene = engine_.world().addScene(std::move(built), LoadMode::Additive);
        EXPECT_EQ(errors(), 2);
        EXPECT_EQ(log_.count(log::Level::Error, sound), 1);
        EXPECT_EQ(log_.count(log::Level::Error, video), 1);
        EXPECT_EQ(log_.count(log::Level::Error, "starts without it"), 2);
        engine_.runFrames(2);
        auto& click = scene.find("Click")->requireComponent<AudioSource>("click");
        click.play();
        EXPECT_FALSE(click.isPlaying());
        EXPECT_TRUE(scene.find("Cheer")->requireComponent<AudioSource>("cheer").isPlaying());
        EXPECT_EQ(errors(), 2);
        engine_.world().unload(scene);
        engine_.runFrame();
    }
}

// A player read from a scene file that starts as its scene joins has the
// clip's first frame decoded while the scene is built; its texture, the
// clip's size, is made of that frame as the scene joins, and shows it. A
// scene built and let go without joining leaves the clip whole for the next
// one. A player that code starts later counts nothing made ahead: its clip
// is opened when it is played.
TEST_F(MediaVideoPlayer, SceneFilePlayerIsMadeAheadAndShowsTheFirstFrameOnJoining) {
    const std::string video = files().testsrc(25, 10, 160, 120);
    const std::vector<std::uint8_t> first = VideoClip::loadFile(files().dir() / video)->frame(0);
    const std::string text = R"({"objects": [
        {"name": "Screen", "components": [
            {"kind": "SpriteRenderer"},
            {"kind": "VideoPlayer", "fields": {
                "clip": ")" + video +
                             R"(", "playOnAwake": true, "targetRenderer": "Screen"}}]}
    ]})";
    const auto build = [&](const char* name) {
        return engine::readSceneText(text, "screen.json", name, engine_.assets());
    };
    for (int dropped = 0; dropped < 2; ++dropped) {
        build("Dropped");  // built ahead, never joins
    }
    const std::uintmax_t before = engine::madeBytes();
    auto built = build("Screen");
    EXPECT_EQ(engine::madeBytes() - before, 160u * 120u * 4u) << "its first frame's texture";
    auto& p = built->find("Screen")->requireComponent<VideoPlayer>("player");
    EXPECT_FALSE(p.texture().alive()) << "made of the first frame as the scene joins";
    EXPECT_FALSE(p.isPrepared());
    Scene& scene = engine_.world().addScene(std::move(built), LoadMode::Additive);
    auto& screen = scene.find("Screen")->requireComponent<SpriteRenderer>("renderer");
    EXPECT_TRUE(p.isPlaying());
    ASSERT_TRUE(p.texture().alive());
    EXPECT_EQ(p.texture()->width(), 160);
    EXPECT_EQ(p.texture()->height(), 120);
    ASSERT_TRUE(screen.sprite.alive());
    EXPECT_EQ(&screen.sprite->texture(), p.texture().get());
    EXPECT_EQ(shown(p), first);
    engine_.runFrames(30);  // to its end, and past it
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(warnings(), 0);
    EXPECT_EQ(errors(), 0);

    std::string later = text;
    const std::string awake = "\"playOnAwake\": true";
    later.replace(later.find(awake), awake.size(), "\"playOnAwake\": false");
    const std::uintmax_t quiet = engine::madeBytes();
    auto idle = engine::readSceneText(later, "later.json", "Later", engine_.assets());
    EXPECT_EQ(engine::madeBytes(), quiet);
    EXPECT_FALSE(idle->find("Screen")->requireComponent<VideoPlayer>("player").texture().alive());
}

// A player that code starts later (the menu's tutorial) reads nothing of its
// clip while its scene is on show: its file is first opened by play(), so a
// file gone by then is the warning of a still frame, and, the file back, the
// next play() shows frame 0 in the frame that asks (headless).
TEST_F(MediaVideoPlayer, APlayerStartedLaterOpensItsClipOnlyWhenPlayed) {
    const std::string made = files().testsrc(25, 10, 160, 120);
    const std::vector<std::uint8_t> first = VideoClip::loadFile(files().dir() / made)->frame(0);
    const std::string rel = "later/tutorial.webm";
    fs::create_directories(files().dir() / "later");
    fs::copy_file(files().dir() / made, files().dir() / rel, fs::copy_options::overwrite_existing);
    const std::string text = R"({"objects": [
        {"name": "Screen", "components": [
            {"kind": "SpriteRenderer"},
            {"kind": "VideoPlayer", "fields": {"clip": ")" +
                             rel + R"(", "targetRenderer": "Screen"}}]}
    ]})";
    Scene& scene = engine_.world().addScene(
        engine::readSceneText(text, "menu.json", "Menu", engine_.assets()), LoadMode::Additive);
    auto& p = scene.find("Screen")->requireComponent<VideoPlayer>("player");
    engine_.runFrames(3);
    fs::rename(files().dir() / rel, files().dir() / "later/away.webm");
    p.play();
    EXPECT_EQ(log_.count(log::Level::Warning, "cannot be decoded"), 1) << "nothing was opened";
    fs::rename(files().dir() / "later/away.webm", files().dir() / rel);
    p.stop();
    p.play();
    ASSERT_TRUE(p.texture().alive());
    EXPECT_EQ(shown(p), first);
    EXPECT_EQ(errors(), 0);
}

// On a real clock (a window) a player started before its clip's first frame
// is decoded does not wait for it: the frame goes on, the texture is made of
// that frame on the first frame that finds it decoded, and the pass starts
// then, so the clip is shown whole and its end comes a pass later.
TEST(MediaVideoPlayerRealClock, APlayerStartedColdShowsItsFirstFrameWithoutWaiting) {
    const std::string rel = files().testsrc(25, 10, 160, 120);
    const std::vector<std::uint8_t> first = VideoClip::loadFile(files().dir() / rel)->frame(0);
    engine::EngineConfig config = mediaConfig();
    config.fixedStep = 0.0;
    engine::Engine engine(config);
    Scene& scene = scenes::create("Cold");
    GameObject& o = scene.createObject("Screen");
    auto& renderer = o.addComponent<SpriteRenderer>();
    auto& p = o.addComponent<VideoPlayer>();
    p.clip = assets::load<VideoClip>(rel);
    p.targetRenderer = Ref<SpriteRenderer>(renderer);
    int ends = 0;
    p.loopPointReached.addListener(p, [&](const MethodArg&) { ++ends; });
    p.play();
    EXPECT_TRUE(p.isPlaying());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!p.texture().alive() && std::chrono::steady_clock::now() < deadline) {
        engine.runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(p.texture().alive());
    ASSERT_TRUE(renderer.sprite.alive());
    EXPECT_EQ(&renderer.sprite->texture(), p.texture().get());
    EXPECT_EQ(p.texture()->uploadedBytes(), first);
    EXPECT_LT(p.time(), 0.2) << "the pass starts with its first frame shown";
    while (p.isPlaying() && std::chrono::steady_clock::now() < deadline) {
        engine.runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(p.isPlaying());
    EXPECT_EQ(ends, 1);
    EXPECT_NE(p.texture()->uploadedBytes(), first) << "ends on its last frame";
}

}  // namespace
}  // namespace ft::media_test
