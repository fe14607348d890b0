// The scratch canvas: a blank mask picture over the dash picture, stamped
// opaque under the held pointer so the fill picture shows along the child's
// strokes, and a coverage check that compares the two pictures under the mask
// with the "OutMaskAbsDiff" kernel. ScrubbableSprite, ScrubbableSprite1 (done
// when the dot counter reaches `point`) and ScrubbableSpriteForMatching (no
// reward objects; its timed check loads the next scene) are one
// implementation; each kind names only its own fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/kernel.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/render_target.h"
#include "platform/routine.h"
#include "platform/sprite_renderer.h"
#include "platform/texture.h"
#include "platform/video.h"
#include "scratch/error_sum.h"

namespace ft::scratch {

// One RGBA8 texel, the form textures upload, so a stamp's upload is a copy.
using MaskTexel = std::array<std::uint8_t, 4>;

class ScrubbableCanvas : public Component {
public:
    enum class Variant { Plain, Point, Matching };

    // ---- set in the scene
    // Only the brush's size is used, never its texels.
    Ref<Texture> textureBrush;
    // The brush texel (from its lower-left corner) that lands on the pointer.
    int textureBrushPivotX = 0;
    int textureBrushPivotY = 0;
    // Gets the blank mask picture at start.
    Ref<SpriteMask> revealMask;
    // The dashed outline; its texture's size fixes every other size.
    Ref<SpriteRenderer> dashRenderer;
    // The finished picture, seen where the mask is opaque.
    Ref<SpriteRenderer> fillRenderer;
    // Share of the start-up error sum, in percent, at or below which the
    // picture counts as done.
    int acceptableErrorPercentage = 0;
    // Holds the kernel "OutMaskAbsDiff".
    Ref<KernelProgram> kernelProgram;
    // How a stamp is shaped: false stamps the brush's whole rectangle;
    // true stamps only the brush texels that are at least half opaque, so a
    // round brush reveals a round patch with a smooth edge.
    bool useBrushShape = false;
    // ScrubbableSprite1: the dot count at which the stage is complete.
    int point = 0;
    // Reward objects shown by the completion sequence (not on the matching kind).
    Ref<GameObject> ClockBG;
    Ref<SpriteRenderer> ClockFade;
    Ref<VideoPlayer> StarVideo;
    Ref<GameObject> StarPlayer;
    // Loaded when the star video ends (matching kind: after a good check).
    std::string nextScene;

    // ---- computed at start
    double acceptableError = 0.0;
    int OutMaskAbsDiffKernelId = 0;
    Ref<RenderTarget> resTexture;
    // Target of a read-back into a texture (GetPixelsFromRenderTarget).
    Ref<Texture> tmpTexture;

    // ---- state
    // True after a successful timed check.
    bool Finish = false;
    // The colour the completion sequence gives ClockFade; its alpha drops per run.
    Color fade{1.0f, 1.0f, 1.0f, 1.0f};

    // A blank mask picture of `srcSprite`'s whole texture size, pivot at
    // the centre, with its pixels per unit.
    Ref<Sprite> GetEmptySprite(const Sprite& srcSprite);
    // One brush stamp of colour `c` at texel (centerX, centerY), every
    // coordinate clamped into the picture; then the whole mask is uploaded.
    void Paint(int centerX, int centerY, Color c, int texturePivotX, int texturePivotY,
               const Texture& textureBrush);
    // The pointer path, run every frame.
    void DrawWithMouse();
    // The touch path; nothing calls it.
    void DrawWithTouch();

    // Runs the kernel, reads back and compares the error sum.
    bool IsAllPainted();
    // `resTexture` read back through a temporary target into `tmpTexture`,
    // as colours; what the error sum of `errorColorArray` adds up.
    std::vector<Color> GetPixelsFromRenderTarget();
    // One timed check (3 s, or 13 s once finished; the matching kind 20 s).
    Routine CheckPainted();
    // Starts CheckPainted; what scenes call by name ("CheckPainted").
    void StartCheckPainted();
    // The completion sequence, and the star video's end.
    void ifIsAllPanited();
    void isVideoEnd(Ref<VideoPlayer> vp);

    Variant variant() const { return variant_; }
    // Working copy of the mask picture, row 0 at the bottom: every texel is
    // either (0, 0, 0, 0) or the stamp colour.
    const std::vector<MaskTexel>& maskColorArray() const { return maskColorArray_; }
    // The latest read-back of `resTexture`: its texels where the kernel left
    // them (both kernel paths leave the result in the target's bytes).
    const ReadBack& errorColorArray() const { return errorColorArray_; }

    void onBuilt() override;
    void onStart() override;
    void onFrame() override;

protected:
    explicit ScrubbableCanvas(Variant variant) : variant_(variant) {}

private:
    // What onStart sets up for a dash picture: the blank mask picture, the
    // coverage check's result target and its read-back texture.
    struct StartPictures {
        Ref<const Sprite> dash;  // the picture they were made for
        Ref<Sprite> blank;
        Ref<RenderTarget> result;
        Ref<Texture> readBack;
    };
    StartPictures makeStartPictures(const Sprite& dashSprite);
    // The start-up steps; onStart switches the canvas off when they fail.
    void startUp();

    // The mask picture's texture (the sprite mask's current sprite).
    Texture& maskTexture() const;
    // The pointer's texel of the mask picture for a screen point.
    void texelUnder(Vec2 screen, int& centerX, int& centerY) const;
    void stampAt(Vec2 screen);

    Variant variant_;
    // What maskColorArray() and errorColorArray() read.
    std::vector<MaskTexel> maskColorArray_;
    ReadBack errorColorArray_;
    // Made while the scene was built; taken by onStart.
    StartPictures ahead_;
};

class ScrubbableSprite final : public ScrubbableCanvas {
public:
    ScrubbableSprite() : ScrubbableCanvas(Variant::Plain) {}
};

class ScrubbableSprite1 final : public ScrubbableCanvas {
public:
    ScrubbableSprite1() : ScrubbableCanvas(Variant::Point) {}
};

class ScrubbableSpriteForMatching final : public ScrubbableCanvas {
public:
    ScrubbableSpriteForMatching() : ScrubbableCanvas(Variant::Matching) {}
};

}  // namespace ft::scratch
