// Video players: playback follows the game clock. After every frame the
// engine moves each playing player on: the frame for its time is written into
// the player's texture, and the end of a pass raises loopPointReached.
#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/engine.h"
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
    bool still = false;       // decoding failed: the texture no longer changes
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
    static void show(VideoPlayer& player, std::int64_t index);
    static VideoClip& requireClip(const VideoPlayer& player);
    static void makeTexture(VideoPlayer& player, const VideoClip& clip);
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
    if (s.still || !clip || !texture || index == s.shown) {
        return;
    }
    try {
        // A frame decoded ahead is swapped in: nothing is copied here.
        clip->frameInto(index, *texture);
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
        return;
    }
    const VideoClip* clip = s.prepared.get();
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

// The texture and sprite a clip's frames are shown in, kept while the size
// stays.
void VideoPlayerAccess::makeTexture(VideoPlayer& player, const VideoClip& clip) {
    VideoPlayer::State& s = *player.state_;
    const Texture* old = s.texture.get();
    if (old && s.sprite.alive() && old->width() == clip.width() && old->height() == clip.height()) {
        return;
    }
    Scene& scene = player.gameObject().scene();
    s.texture = Texture::create(scene, clip.width(), clip.height());
    s.sprite = Sprite::create(
        scene, s.texture,
        Rect{0.0f, 0.0f, static_cast<float>(clip.width()), static_cast<float>(clip.height())},
        Vec2{0.5f, 0.5f}, kPixelsPerUnit);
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
    if (s.prepared.get() == &c && s.texture.alive() && s.sprite.alive()) {
        return;
    }
    if (s.prepared.get() != &c) {
        s.leave(s.playing);  // the clip shown before
    }
    VideoPlayerAccess::makeTexture(*this, c);
    s.prepared = Ref<VideoClip>(&c);
    s.shown = -1;
    s.still = false;
    VideoPlayerAccess::show(*this, 0);
    if (SpriteRenderer* r = targetRenderer.get()) {
        r->sprite = s.sprite;
    }
    if (Image* i = targetImage.get()) {
        i->sprite = s.sprite;
    }
}

// On the thread that builds the scene: what the first prepare() would make
// and decode, made ahead so that the start of playback only copies the first
// frame in. Nothing is shown or targeted yet. The build waits for that
// frame, so that the frame the scene joins in, whose start of playback
// takes it, does not.
void VideoPlayer::onBuilt() {
    if (VideoClip* c = clip.get()) {
        VideoPlayerAccess::makeTexture(*this, *c);
        c->prepareFirstFrame();
        c->waitForFrameInHand();
    }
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
    if (SpriteRenderer* r = targetRenderer.get()) {
        r->sprite = s.sprite;
    }
    if (Image* i = targetImage.get()) {
        i->sprite = s.sprite;
    }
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
    if (playOnAwake && (clip.alive() || (state_->leftOut && !clip.assigned()))) {
        play();
    }
}

void VideoPlayer::onDisable() {
    stop();
}

}  // namespace ft
