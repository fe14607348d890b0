// Video: clips decoded with FFmpeg and the players that show them.
//
// Playback follows the game clock: a player started at game time t shows the
// frame for (now - t) and reaches the end at t + length. At the end it raises
// `loopPointReached` once (with itself as the argument); a looping player then
// starts its next pass, a non-looping one stops on its last frame. Headless
// runs therefore show the same frames and end on the same frame every run.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/asset.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/ref.h"
#include "platform/texture.h"

namespace ft {

class SpriteRenderer;
class Image;
class Texture;

class VideoClip : public Asset {
public:
    static constexpr const char* kAssetKind = "VideoClip";
    // A scene starts without a clip that cannot be read (see AssetKind).
    static constexpr bool kOptionalAsset = true;
    // Opens and probes the file; throws AssetError when it is no video.
    static std::unique_ptr<VideoClip> loadFile(const std::filesystem::path& file);

    double length() const;     // seconds
    double frameRate() const;  // frames per second
    std::int64_t frameCount() const;
    int width() const;
    int height() const;
    // RGBA8 texels of frame `index` (clamped to the clip), row 0 at the bottom.
    // The clip reuses one buffer: the reference holds until the next call.
    // Throws AssetError when the file can no longer be read or decoded.
    const std::vector<std::uint8_t>& frame(std::int64_t index);
    // Frame `index` written into both copies of `texture`, which must be the
    // clip's size, as an apply() of every row. A frame decoded ahead on the
    // clip's thread is handed over by swapping buffers (the frame that shows
    // it copies nothing); otherwise it is copied. Throws as frame() does, and
    // std::invalid_argument when the texture's size differs from the clip's.
    void frameInto(std::int64_t index, Texture& texture);
    // Frame `index` as a new texture of the clip's size: a frame decoded
    // ahead is handed over by its buffer, otherwise it is copied. Throws as
    // frame() does.
    std::unique_ptr<Texture> frameTexture(std::int64_t index);
    // The frame after the one asked for last is decoded ahead on a thread of
    // the clip's own; this lets that thread end (without waiting for it) when
    // nothing plays on. The next frame asked for starts it again. Players
    // call it when they stop or pause; `stopped` says playback stopped (not
    // paused), so its next start is at frame 0 and prepareFirstFrame() may
    // send the clip back there.
    void stopDecodingAhead(bool stopped = false);
    // Has frame 0 decoded on that thread now, ahead of a start, so that the
    // start finds it ready, unless something plays the clip on from where
    // it stands (only a clip never shown, shown to its last frame, or
    // stopped, is sent back to its start). Safe from any thread; it waits
    // for nothing.
    void prepareFirstFrame();
    // Until the clip's decoding thread has no frame in hand (at once when it
    // has none). The thread that builds a scene waits here for the first
    // frame it asked for, so that the frame the scene joins in finds it
    // decoded instead of waiting for it. Safe from any thread.
    void waitForFrameInHand();
    // Whether that thread has a frame in hand now: a frame asked for then
    // waits for it. Waits for nothing itself.
    bool frameInHand();
    // For a player of a scene built ahead that starts as the scene joins:
    // its first frame is decoded when a load takes the scene (finish(), as
    // prepareFirstFrame() and waitForFrameInHand()), not while it is built.
    void leaveFirstFrameForTake() { firstFrameLeft_ = true; }
    bool unfinished() const override { return firstFrameLeft_; }
    void finish() override;

    struct Decoder;
    VideoClip();
    ~VideoClip() override;

private:
    static const std::vector<std::uint8_t>& shown(Decoder& d, std::int64_t index, Texture* into,
                                                  std::vector<std::uint8_t>* taken = nullptr);
    std::unique_ptr<Decoder> decoder_;
    std::atomic<bool> firstFrameLeft_{false};
};

class VideoPlayer : public Component {
public:
    Ref<VideoClip> clip;
    bool playOnAwake = false;
    bool isLooping = false;
    // Where the current frame is shown: a sprite renderer, an interface image, or both.
    Ref<SpriteRenderer> targetRenderer;
    Ref<Image> targetImage;
    // Raised each time playback reaches the end of the clip.
    SceneEvent loopPointReached;

    void prepare();
    bool isPrepared() const;
    void play();
    void pause();
    void stop();
    bool isPlaying() const;
    // Seconds into the current pass.
    double time() const;
    // The texture the frames are written into, made of the first frame
    // prepare() or play() shows (as a window runs, once that frame is
    // decoded: a window's frame does not wait for the clip's thread); empty
    // before.
    Ref<Texture> texture() const;

    // A player that starts as its scene joins (playOnAwake) has the clip's
    // first frame decoded while the scene is built; any other opens its
    // clip when its scene joins.
    void onBuilt() override;
    void onEnable() override;
    void onLeftOut(std::string_view field) override;
    void onDisable() override;

    struct State;
    VideoPlayer();
    ~VideoPlayer() override;

private:
    friend class VideoPlayerAccess;
    std::unique_ptr<State> state_;
};

}  // namespace ft
