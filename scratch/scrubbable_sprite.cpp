// The scratch canvas family: blank mask, brush stamps, coverage check and
// completion sequence, shared by the three canvas kinds.
#include "scratch/scrubbable_sprite.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/kind.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "scratch/check_score_change_scene.h"
#include "scratch/reward_objects.h"

namespace ft::scratch {

namespace {

// Opaque, because the kernel reads only the mask's alpha: a stamped texel has an open share of 255
// - 255 = 0 and adds nothing to the error sum, while a blank one counts in full.
constexpr Color kStampColor{0.0f, 1.0f, 0.0f, 1.0f};
constexpr const char* kKernelName = "OutMaskAbsDiff";
// Divides the picture's width and height into the dispatch's group counts: 1024 x 1024 texels make
// 128 x 128 groups.
constexpr int kGroupSide = 8;

// The fields every canvas kind has, in declaration order up to tmpTexture.
template <class T>
void describeCanvasStart(KindBuilder<T>& k) {
    k.field("textureBrush", &T::textureBrush);
    k.field("textureBrushPivotX", &T::textureBrushPivotX);
    k.field("textureBrushPivotY", &T::textureBrushPivotY);
    k.field("revealMask", &T::revealMask);
    k.field("dashRenderer", &T::dashRenderer);
    k.field("fillRenderer", &T::fillRenderer);
    k.field("acceptableErrorPercentage", &T::acceptableErrorPercentage);
    k.field("acceptableError", &T::acceptableError);
    k.field("kernelProgram", &T::kernelProgram);
    k.field("OutMaskAbsDiffKernelId", &T::OutMaskAbsDiffKernelId);
    k.field("useBrushShape", &T::useBrushShape);
    k.method("CheckPainted", &T::StartCheckPainted);
    k.method("DrawWithMouse", &T::DrawWithMouse);
    k.method("DrawWithTouch", &T::DrawWithTouch);
}

// The reward fields and the completion sequence of the kinds that have them.
template <class T>
void describeCanvasReward(KindBuilder<T>& k) {
    k.field("Finish", &T::Finish);
    k.field("ClockBG", &T::ClockBG);
    k.field("ClockFade", &T::ClockFade);
    k.field("StarVideo", &T::StarVideo);
    k.field("StarPlayer", &T::StarPlayer);
    k.field("fade", &T::fade);
    k.field("nextScene", &T::nextScene);
    k.method("ifIsAllPanited", &T::ifIsAllPanited);
    k.method("isVideoEnd", &T::isVideoEnd);
}

// Truncation toward zero that stays defined for any float: values beyond
// the int range end at its ends and NaN gives 0.
int truncateToInt(float v) {
    // Must come before the clamp: every comparison with NaN is false, so std::clamp would hand it
    // through, and casting NaN to int is undefined.
    if (std::isnan(v)) {
        return 0;
    }
    constexpr float kLow = -2147483648.0f;
    constexpr float kHigh = 2147483520.0f;  // the largest float below 2^31
    return static_cast<int>(std::clamp(v, kLow, kHigh));
}

// Takes a long long so that callers can add and subtract without overflow before clamping. `size`
// must be at least 1, or the upper bound falls below the lower one; with size 4, -3 gives 0 and 9
// gives 3.
int clampTexel(long long v, int size) {
    return static_cast<int>(std::clamp<long long>(v, 0, size - 1));
}

MaskTexel texelOf(Color c) {
    auto byte = [](float channel) {
        // Written as a negated test so that NaN, as well as zero and negative values, ends as 0
        // and never reaches lround.
        if (!(channel > 0.0f)) {
            return std::uint8_t{0};
        }
        // Rounds to the nearest level, halves upwards: 0.5 gives 127.5 and so 128. Taking 1 and
        // above first keeps large values from wrapping in the cast to a byte.
        return channel >= 1.0f ? std::uint8_t{255}
                               : static_cast<std::uint8_t>(std::lround(channel * 255.0f));
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// The shortest text that reads back as the same double, as a number's
// default text form is.
std::string doubleText(double v) {
    // The shortest form of a double needs at most 24 characters, so the conversion cannot run out
    // of room. to_chars writes no terminating zero, which is why the string is built up to
    // result.ptr.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    std::string text(buffer, result.ptr);
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

}  // namespace

FT_COMPONENT(ScrubbableSprite, "ScrubbableSprite") {
    describeCanvasStart(k);
    describeCanvasReward(k);
}

FT_COMPONENT(ScrubbableSprite1, "ScrubbableSprite1") {
    describeCanvasStart(k);
    k.field("point", &ScrubbableSprite1::point);
    describeCanvasReward(k);
}

// Registers neither the reward fields nor the completion methods: this kind's check loads
// nextScene directly.
FT_COMPONENT(ScrubbableSpriteForMatching, "ScrubbableSpriteForMatching") {
    describeCanvasStart(k);
    k.field("nextScene", &ScrubbableSpriteForMatching::nextScene);
}

Ref<Sprite> ScrubbableCanvas::GetEmptySprite(const Sprite& srcSprite) {
    const int w = srcSprite.texture().width();
    const int h = srcSprite.texture().height();
    Scene& scene = gameObject().scene();
    // A texture is made with every texel (0, 0, 0, 0): that is the blank
    // mask, in the bytes it is uploaded as, with nothing to convert.
    Ref<Texture> texture = Texture::create(scene, w, h);
    texture->apply();
    // The centre pivot matters to texelUnder, which adds the half extents to a world point to
    // count from the lower-left corner.
    return Sprite::create(scene, texture,
                          Rect{0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)},
                          Vec2{0.5f, 0.5f}, srcSprite.pixelsPerUnit());
}

ScrubbableCanvas::StartPictures ScrubbableCanvas::makeStartPictures(const Sprite& dashSprite) {
    StartPictures made;
    // Remembers which sprite the pictures belong to, so that onStart can tell whether they still
    // fit.
    made.dash = Ref<const Sprite>(&dashSprite);
    made.blank = GetEmptySprite(dashSprite);
    const int w = dashSprite.texture().width();
    const int h = dashSprite.texture().height();
    Scene& scene = gameObject().scene();
    made.result = RenderTarget::make(scene, w, h, 32, ColorFormat::ARGB32);
    made.result->enableRandomWrite = true;
    made.result->create();
    made.readBack = Texture::create(scene, w, h);
    return made;
}

// While the scene is built: the pictures onStart needs, all of the dash
// picture's size (some 12 MiB for a 1024 x 1024 picture, made and cleared).
void ScrubbableCanvas::onBuilt() {
    // A missing renderer or sprite is no error here: ahead_ stays empty, and onStart makes the
    // pictures itself or throws for the reference that is not set.
    const SpriteRenderer* dash = dashRenderer.get();
    if (const Sprite* sprite = dash ? dash->sprite.get() : nullptr) {
        ahead_ = makeStartPictures(*sprite);
    }
}

Texture& ScrubbableCanvas::maskTexture() const {
    return revealMask.require("revealMask").sprite.require("revealMask's sprite").texture();
}

// A canvas that could not start is switched off: its frames would only fail
// again on what the start left half made, with errors that point elsewhere,
// and say it works again whenever the pointer lifts.
void ScrubbableCanvas::onStart() {
    try {
        startUp();
    } catch (...) {
        setEnabled(false);
        throw;
    }
}

void ScrubbableCanvas::startUp() {
    textureBrush.require("textureBrush");
    SpriteRenderer& dash = dashRenderer.require("dashRenderer");
    const Sprite& dashSprite = dash.sprite.require("dashRenderer's sprite");
    // The pictures made while the scene was built, unless the dash picture
    // changed since (then they are made now, as they are for a canvas made
    // in code).
    StartPictures start = std::move(ahead_);
    ahead_ = {};
    if (start.dash.get() != &dashSprite || !start.blank.alive() || !start.result.alive() ||
        !start.readBack.alive()) {
        start = makeStartPictures(dashSprite);
    }
    revealMask.require("revealMask").sprite = start.blank;

    KernelProgram& kernels = kernelProgram.require("kernelProgram");
    OutMaskAbsDiffKernelId = kernels.findKernel(kKernelName);

    const int w = dashSprite.texture().width();
    const int h = dashSprite.texture().height();
    resTexture = start.result;

    Texture& mask = maskTexture();
    maskColorArray_.resize(static_cast<std::size_t>(mask.width()) * mask.height());
    const std::vector<std::uint8_t>& blank = std::as_const(mask).cpuBytes();
    std::memcpy(maskColorArray_.data(), blank.data(), blank.size());

    Texture& fill =
        fillRenderer.require("fillRenderer").sprite.require("fillRenderer's sprite").texture();
    kernels.setTexture(OutMaskAbsDiffKernelId, "srcTexture", dashSprite.texture());
    kernels.setTexture(OutMaskAbsDiffKernelId, "dstTexture", fill);
    kernels.setTexture(OutMaskAbsDiffKernelId, "maskTexture", mask);
    kernels.setTexture(OutMaskAbsDiffKernelId, "resTexture", *resTexture);
    const double reference = dispatchWithErrorSum(kernels, OutMaskAbsDiffKernelId, w / kGroupSide,
                                                  h / kGroupSide, "resTexture", *resTexture);

    tmpTexture = start.readBack;
    errorColorArray_ = ReadBack(resTexture);
    acceptableError = reference * (static_cast<double>(acceptableErrorPercentage) / 100.0);

    if (variant_ == Variant::Matching) {
        log::info("acceptableError = " + doubleText(acceptableError));
    }
    // A counter at 0 would equal such a point again right after each reset.
    if (variant_ == Variant::Point && point <= 0) {
        log::warning(kindName() + " on " + gameObject().describe() + ": point is " +
                     std::to_string(point) + ", so the dots can never complete the picture");
    }
}

void ScrubbableCanvas::onFrame() {
    DrawWithMouse();
}

void ScrubbableCanvas::Paint(int centerX, int centerY, Color c, int texturePivotX,
                             int texturePivotY, const Texture& brush) {
    Texture& mask = maskTexture();
    const int w = mask.width();
    const int h = mask.height();
    if (w <= 0 || h <= 0) {
        return;
    }
    if (maskColorArray_.size() != static_cast<std::size_t>(w) * h) {
        throw std::logic_error(kindName() + " on " + gameObject().describe() +
                               ": the mask picture changed size since start");
    }
    const MaskTexel texel = texelOf(c);
    const long long left = static_cast<long long>(centerX) - texturePivotX;
    const long long bottom = static_cast<long long>(centerY) - texturePivotY;
    // With the brush's shape, only its (at least half) opaque texels stamp.
    const std::uint8_t* shape = useBrushShape ? brush.cpuBytes().data() : nullptr;
    const std::size_t bw = static_cast<std::size_t>(brush.width());
    for (int i = 0; i < brush.width(); ++i) {
        const int x = clampTexel(left + i, w);
        for (int j = 0; j < brush.height(); ++j) {
            if (shape && shape[(static_cast<std::size_t>(j) * bw + i) * 4 + 3] < 128) {
                continue;
            }
            const int y = clampTexel(bottom + j, h);
            maskColorArray_[static_cast<std::size_t>(y) * w + x] = texel;
        }
    }
    // The working copy is in the texture's own byte form: only this stamp's
    // rows can differ from the texture's CPU copy, and only those that do
    // are copied and uploaded.
    if (brush.width() > 0 && brush.height() > 0) {
        const int firstRow = clampTexel(bottom, h);
        const int lastRow = clampTexel(bottom + brush.height() - 1, h);
        static_assert(sizeof(MaskTexel) == 4, "a mask texel is its four bytes");
        mask.setRows(firstRow, lastRow - firstRow + 1,
                     reinterpret_cast<const std::uint8_t*>(maskColorArray_.data() +
                                                           static_cast<std::size_t>(firstRow) * w));
    }
    mask.apply();
}

// Turns a world point into a texel by shifting it by the half extents and scaling by pixels per
// unit: with extents 8 and 64 pixels per unit, x = 0.5 gives 8.5 * 64 = 544. The mask object's own
// position is not read, so the picture is taken to be centred on the world origin. The result may
// lie outside the picture; Paint clamps it.
void ScrubbableCanvas::texelUnder(Vec2 screen, int& centerX, int& centerY) const {
    const Vec3 p = Camera::requireMain().screenToWorld(screen, 0.0f);
    const Sprite& sprite = revealMask.require("revealMask").sprite.require("revealMask's sprite");
    const Vec2 e = sprite.boundsExtents();
    const float ppu = sprite.pixelsPerUnit();
    centerX = truncateToInt((p.x + e.x) * ppu);
    centerY = truncateToInt((p.y + e.y) * ppu);
}

void ScrubbableCanvas::stampAt(Vec2 screen) {
    int centerX = 0;
    int centerY = 0;
    texelUnder(screen, centerX, centerY);
    Paint(centerX, centerY, kStampColor, textureBrushPivotX, textureBrushPivotY,
          textureBrush.require("textureBrush"));
}

void ScrubbableCanvas::DrawWithMouse() {
    const Pointer pointer = input::pointer();
    if (!pointer.held) {
        return;
    }
    if (variant_ == Variant::Point) {
        int centerX = 0;
        int centerY = 0;
        texelUnder(pointer.position, centerX, centerY);
        if (point == CheckScoreChangeScene::count()) {
            CheckScoreChangeScene::count() = 0;
            ifIsAllPanited();
        }
        Paint(centerX, centerY, kStampColor, textureBrushPivotX, textureBrushPivotY,
              textureBrush.require("textureBrush"));
        return;
    }
    stampAt(pointer.position);
}

void ScrubbableCanvas::DrawWithTouch() {
    if (input::touchCount() < 1) {
        return;
    }
    const Touch touch = input::touch(0);
    // Only the first touch counts, and only while it moves: a finger that taps or rests leaves no
    // stamp.
    if (touch.phase == TouchPhase::Moved) {
        stampAt(touch.position);
    }
}

std::vector<Color> ScrubbableCanvas::GetPixelsFromRenderTarget() {
    RenderTarget& result = resTexture.require("resTexture");
    Texture& readBack = tmpTexture.require("tmpTexture");
    RenderTarget* const previous = RenderTarget::active();
    RenderTarget copy(result.width(), result.height(), 32, ColorFormat::Default);
    copy.create();
    RenderTarget::blit(result, copy);
    // Puts the earlier active target back on every way out, including a throw from readPixels.
    // Being declared after `copy`, it is destroyed first, so the active target is switched back
    // before `copy` goes away.
    struct Restore {
        RenderTarget* previous;
        ~Restore() { RenderTarget::setActive(previous); }
    } restore{previous};
    RenderTarget::setActive(&copy);
    readPixels(
        readBack,
        Rect{0.0f, 0.0f, static_cast<float>(result.width()), static_cast<float>(result.height())},
        0, 0);
    readBack.apply();
    return readBack.getPixels();
}

bool ScrubbableCanvas::IsAllPainted() {
    KernelProgram& kernels = kernelProgram.require("kernelProgram");
    const RenderTarget& result = resTexture.require("resTexture");
    const double sum =
        dispatchWithErrorSum(kernels, OutMaskAbsDiffKernelId, result.width() / kGroupSide,
                             result.height() / kGroupSide, "resTexture", result);
    errorColorArray_ = ReadBack(resTexture);
    return sum <= acceptableError;
}

// Makes a single check and ends, whatever the outcome; a further check needs another
// StartCheckPainted.
Routine ScrubbableCanvas::CheckPainted() {
    if (variant_ == Variant::Matching) {
        co_await waitSeconds(20.0);
        if (IsAllPainted()) {
            log::info("Paint done!");
            scenes::load(nextScene);
        }
        co_return;
    }
    co_await waitSeconds(3.0);
    // Read after the first wait, so a check that succeeds during those 3 seconds also lengthens
    // this one.
    if (Finish) {
        co_await waitSeconds(10.0);
    }
    if (IsAllPainted()) {
        log::info("Paint done!");
        ifIsAllPanited();
        // Set last, so it stays false if the completion sequence throws over a missing reference.
        Finish = true;
    }
}

void ScrubbableCanvas::StartCheckPainted() {
    startRoutine(CheckPainted());
}

void ScrubbableCanvas::ifIsAllPanited() {
    gameObject().requireComponent<SpriteMask>("sprite mask (the canvas's own)").setEnabled(false);
    showRewardObjects({ClockBG, ClockFade, StarPlayer});
    VideoPlayer& video = StarVideo.require("StarVideo");
    video.play();
    video.loopPointReached.addListener(*this, &ScrubbableCanvas::isVideoEnd);
    // One step per call, not a running fade: with a frame time of 0.02 s, alpha goes from 1 to
    // 0.998. The value is kept in `fade`, so a later run continues from there.
    fade.a = fade.a - 0.1f * time::deltaTime();
    ClockFade.require("ClockFade").color = fade;
}

void ScrubbableCanvas::isVideoEnd(Ref<VideoPlayer> /*vp*/) {
    scenes::load(nextScene);
}

}  // namespace ft::scratch
