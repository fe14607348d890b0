// Video players: playback follows the game clock. After every frame the
// engine moves each playing player on: the frame for its time is written into
// the player's texture, and the end of a pass raises loopPointReached.
#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "platform/kind.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "platform/video.h"

namespace ft {
namespace {

// Differences of game times can miss a pass's end, or a frame's start, by
// a rounding step; these absorb that.
constexpr double kClockSlack = 1e-9;
constexpr double kFrameSlack = 1e-6;

constexpr float kPixelsPerUnit = 100.0f;

// The players of one engine, in the order they were first enabled.
struct VideoPlayers {
    std::vector<Ref<VideoPlayer>> players;
    std::vector<Ref<VideoPlayer>> advancing;  // kept between frames: no allocation each frame
};

}  // namespace

struct VideoPlayer::State {
    Ref<VideoClip> prepared;  // the clip the texture was made for
    Ref<Texture> texture;
    Ref<Sprite> sprite;

    bool playing = false;
    bool paused = false;
    bool ended = false;       // a non-looping pass ran out: its last frame stays
    double startedAt = 0.0;   // game time at which the current pass began
    double pausedAt = 0.0;    // seconds into the pass when paused
    std::int64_t shown = -1;  // frame in the texture
    // The frame to show once the clip's decoding thread is done with the one
    // in hand: on a real clock the frame does not wait for that thread.
    std::int64_t wanted = -1;
    bool still = false;  // decoding failed: the texture no longer changes
    bool awoken = false;
    // The scene's clip could not be read and was left out: playing is a
    // pass of no frames, which ends at once, so whatever waits for the end
    // goes on.
    bool leftOut = false;
    // Grows with every play, pause and stop, so playback can tell whether a
    // handler of its end event changed it.
    std::uint64_t generation = 0;

    // Playback of the prepared clip stops before its end: the clip's
    // decoding thread need not wait for a next frame (a player that was not
    // playing leaves it alone, for another player of the same clip). Unless
    // it only paused (`resumes`), this player starts the clip at frame 0
    // next time, if ever.
    void leave(bool wasPlaying, bool resumes = false) const {
        VideoClip* c = prepared.get();
        if (wasPlaying && c) {
            c->stopDecodingAhead(!resumes);
        }
    }
    ~State() { leave(playing); }
};

class VideoPlayerAccess {
public:
    static void advance(VideoPlayer& player, double now);
    static bool moving(const VideoPlayer& player) {
        return player.state_->playing || player.state_->wanted >= 0;
    }
    static void show(VideoPlayer& player, std::int64_t index);
    static VideoClip& requireClip(const VideoPlayer& player);
    static void takeFrame(VideoPlayer& player, VideoClip& clip, std::int64_t index);
    static void target(VideoPlayer& player);
};

namespace {

std::int64_t frameAt(const VideoClip& clip, double seconds) {
    const double f = std::floor(std::max(0.0, seconds) * clip.frameRate() + kFrameSlack);
    const std::int64_t last = std::max<std::int64_t>(clip.frameCount() - 1, 0);
    if (!(f < static_cast<double>(last))) {
        return last;
    }
    return static_cast<std::int64_t>(f);
}

void advanceAll(engine::Engine& e) {
    VideoPlayers& players = e.service<VideoPlayers>();
    auto& list = players.players;
    std::erase_if(list, [](const Ref<VideoPlayer>& p) { return !p.alive(); });
    // A copy: end-event handlers may enable players or load scenes.
    auto& now = players.advancing;
    now.assign(list.begin(), list.end());
    for (const Ref<VideoPlayer>& p : now) {
        VideoPlayer* player = p.get();
        if (player && player->isActiveAndEnabled()) {
            VideoPlayerAccess::advance(*player, e.now());
            // A playing clip, or a frame still to show, changes the picture
            // on coming frames: a window does not rest meanwhile.
            if (p.alive() && VideoPlayerAccess::moving(*player)) {
                e.wantFrameBy(e.now());
            }
        }
    }
    now.clear();
}

[[maybe_unused]] const bool attached = engine::registerPlugin(
    engine::FrameOrder::Video,
    [](engine::Engine& e) { e.addHook(engine::Hook::AfterFrame, [&e] { advanceAll(e); }); });

double gameNow() {
    return engine::Engine::current().now();
}

// Frames on a fixed step (headless runs, tests) wait for a frame the clip's
// thread is decoding, so they show the same frames on every run; a window's
// frames, on a real clock, show it on the first frame that finds it done.
bool framesWait() {
    return engine::Engine::current().config().fixedStep > 0.0;
}

}  // namespace

FT_COMPONENT(VideoPlayer, "VideoPlayer") {
    k.field("clip", &VideoPlayer::clip);
    k.field("playOnAwake", &VideoPlayer::playOnAwake);
    k.field("isLooping", &VideoPlayer::isLooping);
    k.field("targetRenderer", &VideoPlayer::targetRenderer);
    k.field("targetImage", &VideoPlayer::targetImage);
    k.field("loopPointReached", &VideoPlayer::loopPointReached);
    k.method("Prepare", &VideoPlayer::prepare);
    k.method("Play", &VideoPlayer::play);
    k.method("Pause", &VideoPlayer::pause);
    k.method("Stop", &VideoPlayer::stop);
}

VideoPlayer::VideoPlayer() : state_(std::make_unique<State>()) {}
VideoPlayer::~VideoPlayer() = default;

VideoClip& VideoPlayerAccess::requireClip(const VideoPlayer& player) {
    if (VideoClip* c = player.clip.get()) {
        return *c;
    }
    throw MissingReferenceError(
        player.describe() + ": " +
        (player.clip.assigned() ? "its video clip is gone" : "no video clip is set"));
}

void VideoPlayerAccess::show(VideoPlayer& player, std::int64_t index) {
    VideoPlayer::State& s = *player.state_;
    VideoClip* clip = s.prepared.get();
    Texture* texture = s.texture.get();
    if (s.still || !clip || index == s.shown) {
        return;
    }
    if (!framesWait() && clip->frameInHand()) {
        s.wanted = index;
        return;
    }
    s.wanted = -1;
    try {
        // A frame decoded ahead is swapped in: nothing is copied here.
        if (texture && texture->width() == clip->width() && texture->height() == clip->height() &&
            s.sprite.alive()) {
            clip->frameInto(index, *texture);
        } else {
            takeFrame(player, *clip, index);
        }
        s.shown = index;
        if (index == clip->frameCount() - 1) {
            // A replay or the next pass starts at frame 0: have it ready.
            clip->prepareFirstFrame();
        }
    } catch (const std::exception& e) {
        // Said once; the clock, and the end events, go on.
        s.still = true;
        log::warning(player.describe() + ": " + clip->describe() +
                     " cannot be decoded, showing a still frame: " + e.what());
    }
}

void VideoPlayerAccess::advance(VideoPlayer& player, double now) {
    VideoPlayer::State& s = *player.state_;
    if (!s.playing) {
        if (s.wanted >= 0) {
            show(player, s.wanted);
        }
        return;
    }
    VideoClip* clip = s.prepared.get();
    if (!clip && s.leftOut && !player.clip.assigned()) {
        s.playing = false;
        s.ended = true;
        player.loopPointReached.raise(MethodArg(Ref<Trackable>(Ref<VideoPlayer>(&player))));
        return;
    }
    if (!clip) {
        s.playing = false;
        log::warning(player.describe() + ": its video clip is gone; playback stopped");
        return;
    }
    if (s.shown < 0 && !framesWait()) {
        // The pass starts when its first frame shows.
        s.startedAt = now;
        if (clip->frameInHand()) {
            return;
        }
    }
    const double length = clip->length();
    const Ref<VideoPlayer> self(&player);
    while (now - s.startedAt >= length - kClockSlack) {
        // A clip of no frames (one made in code) ends at once, looping or not.
        if (!player.isLooping || !(length > 0.0)) {
            s.playing = false;
            s.ended = true;
            show(player, clip->frameCount() - 1);
            player.loopPointReached.raise(MethodArg(Ref<Trackable>(self)));
            return;
        }
        // The next pass begins exactly where this one ended, so looping
        // does not drift from the clock.
        s.startedAt += length;
        const std::uint64_t generation = s.generation;
        player.loopPointReached.raise(MethodArg(Ref<Trackable>(self)));
        if (!self.alive() || s.generation != generation || !s.playing) {
            return;  // a handler stopped, restarted or destroyed the player
        }
    }
    show(player, frameAt(*clip, now - s.startedAt));
}

// The texture and sprite a clip's frames are shown in, made from frame
// `index` (a frame decoded ahead becomes the texture without a copy), and
// kept while the size stays.
void VideoPlayerAccess::takeFrame(VideoPlayer& player, VideoClip& clip, std::int64_t index) {
    VideoPlayer::State& s = *player.state_;
    Scene& scene = player.gameObject().scene();
    s.texture = Ref<Texture>(scene.own(clip.frameTexture(index)));
    s.sprite = Sprite::create(
        scene, s.texture,
        Rect{0.0f, 0.0f, static_cast<float>(clip.width()), static_cast<float>(clip.height())},
        Vec2{0.5f, 0.5f}, kPixelsPerUnit);
    target(player);
}

void VideoPlayerAccess::target(VideoPlayer& player) {
    const VideoPlayer::State& s = *player.state_;
    if (!s.sprite.alive()) {
        return;
    }
    if (SpriteRenderer* r = player.targetRenderer.get()) {
        r->sprite = s.sprite;
    }
    if (Image* i = player.targetImage.get()) {
        i->sprite = s.sprite;
    }
}

void VideoPlayer::onLeftOut(std::string_view field) {
    state_->leftOut = state_->leftOut || field == "clip";
}

void VideoPlayer::prepare() {
    if (state_->leftOut && !clip.assigned()) {
        return;
    }
    VideoClip& c = VideoPlayerAccess::requireClip(*this);
    State& s = *state_;
    if (s.prepared.get() == &c && ((s.texture.alive() && s.sprite.alive()) || s.wanted >= 0)) {
        return;
    }
    if (s.prepared.get() != &c) {
        s.leave(s.playing);  // the clip shown before
    }
    s.prepared = Ref<VideoClip>(&c);
    s.shown = -1;
    s.still = false;
    if (!framesWait()) {
        c.prepareFirstFrame();  // on the clip's thread, shown once it is done
    }
    VideoPlayerAccess::show(*this, 0);
    VideoPlayerAccess::target(*this);
}

// On the thread that builds the scene, for a player its scene's join starts:
// the clip's first frame decoded ahead, so that the start of playback only
// takes it as its texture. The build waits for that frame, so that the frame
// the scene joins in does not. A player that code starts later opens its
// clip only then: neither a scene built ahead and never shown (one of the
// menu's many) nor a scene on show holds a decoder or a frame for it.
void VideoPlayer::onBuilt() {
    VideoClip* c = clip.get();
    if (!playOnAwake || c == nullptr) {
        return;
    }
    // The texture the join makes of that frame counts towards what the
    // scene makes ahead.
    engine::countMadeBytes(static_cast<std::uintmax_t>(c->width()) *
                           static_cast<std::uintmax_t>(c->height()) * 4);
    if (engine::buildingAhead()) {
        // Built ahead: decoded when a load takes the scene, off the main
        // thread, since the screen shown may lead elsewhere.
        c->leaveFirstFrameForTake();
        engine::noteUnfinished(*c);
        return;
    }
    c->prepareFirstFrame();
    c->waitForFrameInHand();
}

bool VideoPlayer::isPrepared() const {
    return state_->prepared.alive() && state_->prepared.get() == clip.get() &&
           state_->texture.alive();
}

void VideoPlayer::play() {
    State& s = *state_;
    if (s.leftOut && !clip.assigned()) {
        s.prepared = {};
        s.playing = true;
        s.paused = false;
        s.ended = false;
        s.startedAt = gameNow();
        ++s.generation;
        return;
    }
    VideoClip& c = VideoPlayerAccess::requireClip(*this);
    if (s.playing && s.prepared.get() == &c) {
        return;
    }
    const bool resume = s.paused && s.prepared.get() == &c;
    prepare();
    // The targets may have been set since the player was prepared.
    VideoPlayerAccess::target(*this);
    const double now = gameNow();
    s.startedAt = resume ? now - s.pausedAt : now;
    s.playing = true;
    s.paused = false;
    s.ended = false;
    ++s.generation;
    VideoPlayerAccess::show(*this, frameAt(c, now - s.startedAt));
}

void VideoPlayer::pause() {
    State& s = *state_;
    if (!s.playing) {
        return;
    }
    s.pausedAt = std::max(0.0, gameNow() - s.startedAt);
    s.playing = false;
    s.paused = true;
    ++s.generation;
    s.leave(true, true);
}

void VideoPlayer::stop() {
    State& s = *state_;
    s.leave(s.playing);
    s.playing = false;
    s.paused = false;
    s.ended = false;
    s.pausedAt = 0.0;
    ++s.generation;
}

bool VideoPlayer::isPlaying() const {
    return state_->playing;
}

double VideoPlayer::time() const {
    const State& s = *state_;
    if (s.playing) {
        // Between the end of a pass and the engine's step that handles it.
        const double t = std::max(0.0, gameNow() - s.startedAt);
        const VideoClip* c = s.prepared.get();
        const double length = c ? c->length() : 0.0;
        if (length > 0.0 && t >= length) {
            return isLooping ? std::fmod(t, length) : length;
        }
        return t;
    }
    if (s.paused) {
        return s.pausedAt;
    }
    if (s.ended) {
        const VideoClip* c = s.prepared.get();
        return c ? c->length() : 0.0;
    }
    return 0.0;
}

Ref<Texture> VideoPlayer::texture() const {
    return state_->texture;
}

void VideoPlayer::onEnable() {
    auto& list = engine::Engine::current().service<VideoPlayers>().players;
    if (std::none_of(list.begin(), list.end(),
                     [this](const Ref<VideoPlayer>& p) { return p.get() == this; })) {
        list.emplace_back(this);
    }
    if (state_->awoken) {
        return;
    }
    state_->awoken = true;
    // A player without a clip is a placeholder that code fills in later.
    // One that code starts later (a reward, the menu's tutorial) leaves its
    // clip unopened until then: a screen may stay on show a long while
    // without it being pressed, and an opened clip holds its decoder and its
    // first frame. Its start then opens it: in a window on the clip's own
    // thread, the first frame shown when it is done; headless in that frame.
    if (playOnAwake && (clip.alive() || (state_->leftOut && !clip.assigned()))) {
        play();
    }
}

void VideoPlayer::onDisable() {
    stop();
}

}  // namespace ft
