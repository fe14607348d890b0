// Drawing the world through the main camera: sprite renderers (tinted,
// mirrored by negative scales, clipped by the sprite masks when they ask to
// be) and polylines (quads along each segment, dashed along the whole line),
// in draw order.
//
// Masked sprites are drawn straight into the frame on the GPU. On SDL's
// OpenGL renderer a shader of our own does it in one pass
// (masked_shader.h): under each pixel it reads the masks' sprites with their
// alpha cut at the cutoff, by nearest texel, and blends the sprite where they
// cover it (or where none does). Where that shader cannot run, four blended
// passes do the same with the frame's alpha channel as scratch (nothing else
// reads it: the frame is shown opaque): over the sprite's pixels alpha is set
// to the masks' coverage, then multiplied by the sprite's own alpha, and the
// sprite is blended by that. On a renderer without composed blend modes the
// coverage is built on the CPU instead, and the sprite, drawn alone onto a
// layer, is read back and cut there.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/draw/color_bytes.h"
#include "engine/draw/masked_shader.h"
#include "engine/draw/picture_key.h"
#include "engine/draw/picture_scale.h"
#include "engine/draw/renderer.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/polyline.h"
#include "platform/scene.h"
#include "platform/sprite_renderer.h"
#include "platform/texture.h"

namespace ft::engine {
namespace {

struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using SdlTexture = std::unique_ptr<SDL_Texture, TextureDeleter>;

// Lines with more dashes than this are drawn solid: the pattern is finer
// than anyone could see, and the quads would cost more than the frame.
constexpr double kMaxDashes = 200000.0;

[[noreturn]] void sdlFailed(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

// World points to SDL's pixels (origin top-left, y down) and back, through
// the camera, for a frame.
struct View {
    const Camera* camera = nullptr;
    int width = 0;
    int height = 0;
    // The world point at the screen's lower-left corner and the world size of
    // one pixel, for per-pixel work.
    Vec2 origin{0.0f, 0.0f};
    Vec2 pixel{1.0f, 1.0f};

    SDL_FPoint toSdl(Vec2 world) const {
        const Vec3 s = camera->worldToScreen({world.x, world.y, 0.0f});
        return {s.x, static_cast<float>(height) - s.y};
    }
    // The world point under the centre of SDL pixel (x, row).
    Vec2 pixelCentre(int x, int row) const {
        return {origin.x + (static_cast<float>(x) + 0.5f) * pixel.x,
                origin.y + (static_cast<float>(height - row) - 0.5f) * pixel.y};
    }
    // The whole pixels an SDL rectangle touches, clipped to the screen.
    SDL_Rect pixelsOf(float x0, float y0, float x1, float y1) const {
        const int left = std::max(0, static_cast<int>(std::floor(std::min(x0, x1))));
        const int top = std::max(0, static_cast<int>(std::floor(std::min(y0, y1))));
        const int right = std::min(width, static_cast<int>(std::ceil(std::max(x0, x1))));
        const int bottom = std::min(height, static_cast<int>(std::ceil(std::max(y0, y1))));
        if (right <= left || bottom <= top) {
            return {0, 0, 0, 0};
        }
        return {left, top, right - left, bottom - top};
    }
};

struct Uploaded {
    Watch<Texture> source;
    std::uint64_t version = 0;
    SdlTexture texture;
    int halvings = 0;     // the renderer's copy is the picture halved this many times
    float cutoff = 0.0f;  // masks: the alpha cutoff the upload was cut at
    std::unique_ptr<MaskCoverage> coverage;  // masks: the cut as the shader reads it
};

// One renderer to draw, with what orders it.
struct Drawable {
    SpriteRenderer* sprite = nullptr;
    PolylineRenderer* line = nullptr;
    int order = 0;
    float z = 0.0f;      // never NaN (see sortDepth), so the sort's order is a true one
    std::size_t at = 0;  // place in scene order, for ties
};

// A depth the draw order can sort by: one that is no number sits at 0.
float sortDepth(float z) {
    return std::isnan(z) ? 0.0f : z;
}

// A straight piece of a polyline.
struct Segment {
    Vec2 from;
    Vec2 dir;
    Vec2 normal;  // half the width long
    float length;
};

bool isDrawn(const Component& c) {
    return dynamic_cast<const SpriteRenderer*>(&c) || dynamic_cast<const PolylineRenderer*>(&c);
}

bool isMask(const Component& c) {
    return dynamic_cast<const SpriteMask*>(&c) != nullptr;
}

float lineDepth(const PolylineRenderer& line) {
    double sum = 0.0;
    for (const Vec3& p : line.points) {
        sum += p.z;
    }
    return line.points.empty() ? 0.0f
                               : static_cast<float>(sum / static_cast<double>(line.points.size()));
}

}  // namespace

struct WorldPainter::State {
    SDL_Renderer* renderer = nullptr;
    bool customBlend = false;
    // Blend modes of masked drawing, each keeping what it does not name.
    SDL_BlendMode setAlpha = SDL_BLENDMODE_INVALID;         // alpha := the source's
    SDL_BlendMode addAlpha = SDL_BLENDMODE_INVALID;         // alpha += the source's
    SDL_BlendMode eraseAlpha = SDL_BLENDMODE_INVALID;       // alpha *= 1 - the source's
    SDL_BlendMode multiplyAlpha = SDL_BLENDMODE_INVALID;    // alpha *= the source's
    SDL_BlendMode blendByDstAlpha = SDL_BLENDMODE_INVALID;  // colour over, by the frame's alpha

    // Textures as drawn, and as masks see them (alpha cut to 0 or 255 at
    // the mask's cutoff, sampled by nearest texel).
    std::unordered_map<const Texture*, Uploaded> uploads;
    std::unordered_map<const Texture*, Uploaded> maskUploads;
    // The enabled masks of this frame as they land on the screen, each
    // with its cut texture.
    std::vector<ScreenQuad> maskQuads;
    // Masked sprites in one pass, where the renderer lets it.
    std::unique_ptr<MaskedSpriteShader> shader;
    // Without composed blend modes: the layer a masked sprite is drawn on
    // alone, and the masks' coverage, one byte per SDL pixel.
    int layerWidth = 0;
    int layerHeight = 0;
    SdlTexture layer;
    SdlTexture cpuLayer;
    std::vector<std::uint8_t> cpuCoverage;
    std::vector<std::uint8_t> scratch;
    // What a frame works through, kept between frames so a steady drawn
    // frame allocates nothing once they have room.
    std::vector<Component*> found;
    std::vector<Drawable> drawables;
    std::vector<SpriteMask*> liveMasks;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<Segment> segments;
    std::vector<std::optional<Vec2>> miters;
    // Renderers whose failure was logged already: one line each, not one a frame.
    std::set<std::string> reported;

    // `halvings`: the renderer's copy may be the picture halved that many
    // times (see picture_scale.h); `*halved` says how many it is.
    SDL_Texture* upload(Texture& texture, int halvings = 0, int* halved = nullptr);
    SDL_Texture* uploadMask(Texture& texture, float cutoff);
    void ensureLayers(int width, int height);
    void placeMasks(const View& view, const std::vector<SpriteMask*>& masks);
    void buildCpuCoverage(const View& view, const std::vector<SpriteMask*>& masks);
    SDL_Rect drawSprite(const SpriteRenderer& r, const View& view,
                        SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
    void drawMasked(const SpriteRenderer& r, const View& view, SDL_Texture* frame);
    void drawLine(const PolylineRenderer& line, const View& view);
    void report(const Component& c, const std::string& why);
    // Fills `drawables` with this frame's sprites and lines in draw order
    // and, when a sprite is masked, `liveMasks` with the enabled masks;
    // true when one is. `reportGone` logs a sprite whose texture is gone.
    bool collect(bool reportGone);
};

WorldPainter::WorldPainter(SDL_Renderer* renderer, bool customBlend)
    : state_(std::make_unique<State>()) {
    state_->renderer = renderer;
    state_->customBlend = customBlend;
    if (customBlend) {
        state_->shader = std::make_unique<MaskedSpriteShader>(renderer);
    }
    auto compose = [](SDL_BlendFactor colourSrc, SDL_BlendFactor colourDst,
                      SDL_BlendFactor alphaSrc, SDL_BlendFactor alphaDst) {
        return SDL_ComposeCustomBlendMode(colourSrc, colourDst, SDL_BLENDOPERATION_ADD, alphaSrc,
                                          alphaDst, SDL_BLENDOPERATION_ADD);
    };
    constexpr SDL_BlendFactor kZero = SDL_BLENDFACTOR_ZERO;
    constexpr SDL_BlendFactor kOne = SDL_BLENDFACTOR_ONE;
    state_->setAlpha = compose(kZero, kOne, kOne, kZero);
    state_->addAlpha = compose(kZero, kOne, kOne, kOne);
    state_->eraseAlpha = compose(kZero, kOne, kZero, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA);
    state_->multiplyAlpha = compose(kZero, kOne, SDL_BLENDFACTOR_DST_ALPHA, kZero);
    state_->blendByDstAlpha =
        compose(SDL_BLENDFACTOR_DST_ALPHA, SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA, kZero, kOne);
}

WorldPainter::~WorldPainter() = default;

SDL_Texture* WorldPainter::upload(Texture& texture) {
    return state_->upload(texture);
}

namespace {

// The SDL texture of `u` for `texture`, made when missing; true when it is
// new (nothing of it is uploaded yet).
bool ensureUploaded(SDL_Renderer* renderer, Uploaded& u, Texture& texture, SDL_ScaleMode scale) {
    if (u.source.get() != &texture) {
        // A new texture, or another one made where a gone one lived.
        u = Uploaded{};
        u.source.reset(&texture);
    }
    if (u.texture) {
        return false;
    }
    u.texture.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                      texture.width(), texture.height()));
    if (!u.texture) {
        sdlFailed("cannot make a " + std::to_string(texture.width()) + "x" +
                  std::to_string(texture.height()) + " texture");
    }
    SDL_SetTextureScaleMode(u.texture.get(), scale);
    u.version = 0;
    return true;
}

// The rows of `texture` that `u` has not seen yet: [low, high), all of them
// when that is not known.
void rowsToUpload(const Uploaded& u, const Texture& texture, int& low, int& high) {
    if (!texture.changedRowsSince(u.version, low, high)) {
        low = 0;
        high = texture.height();
    }
}

}  // namespace

SDL_Texture* WorldPainter::State::upload(Texture& texture, int halvings, int* halved) {
    Uploaded& u = uploads[&texture];
    if (u.source.get() != &texture) {
        u = Uploaded{};
        u.source.reset(&texture);
    }
    // Only a picture as it was made or read is halved: one that changes goes
    // up whole, the changed rows at a time.
    if (texture.version() != 1) {
        halvings = 0;
    }
    if (u.texture &&
        (u.halvings > halvings || (u.halvings > 0 && u.version != texture.version()))) {
        u.texture.reset();  // shown bigger now, or changed: made again
    }
    if (halved) {
        *halved = 0;
    }
    if (u.texture && u.halvings > 0) {
        if (halved) {
            *halved = u.halvings;
        }
        return u.texture.get();
    }
    if (!u.texture && halvings > 0) {
        int w = 0;
        int h = 0;
        halvePicture(texture.bytesToDraw(), texture.width(), texture.height(), halvings, scratch, w,
                     h);
        u.texture.reset(
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h));
        if (!u.texture) {
            sdlFailed("cannot make a " + std::to_string(w) + "x" + std::to_string(h) + " texture");
        }
        SDL_SetTextureScaleMode(u.texture.get(), SDL_ScaleModeLinear);
        if (SDL_UpdateTexture(u.texture.get(), nullptr, scratch.data(), w * 4) != 0) {
            u.texture.reset();
            sdlFailed("cannot upload a texture");
        }
        std::vector<std::uint8_t>().swap(scratch);  // a picture's worth: not kept
        u.halvings = halvings;
        u.version = texture.version();
        texture.letGoBytes();  // the renderer's copy is the one drawn
        if (halved) {
            *halved = halvings;
        }
        return u.texture.get();
    }
    u.halvings = 0;
    ensureUploaded(renderer, u, texture, SDL_ScaleModeLinear);
    if (u.version != texture.version()) {
        int low = 0;
        int high = 0;
        rowsToUpload(u, texture, low, high);
        // Rows go up as they are (row 0 at the bottom); drawing flips them.
        const SDL_Rect rows{0, low, texture.width(), high - low};
        const std::size_t at = static_cast<std::size_t>(low) * texture.width() * 4;
        if (high > low &&
            SDL_UpdateTexture(u.texture.get(), &rows, texture.bytesToDraw().data() + at,
                              texture.width() * 4) != 0) {
            sdlFailed("cannot upload a texture");
        }
        u.version = texture.version();
        texture.letGoBytes();
    }
    return u.texture.get();
}

SDL_Texture* WorldPainter::State::uploadMask(Texture& texture, float cutoff) {
    Uploaded& u = maskUploads[&texture];
    const bool shaded = shader && shader->usable();
    if (ensureUploaded(renderer, u, texture, SDL_ScaleModeNearest) || u.cutoff != cutoff ||
        (shaded && !u.coverage)) {
        u.version = 0;
        u.cutoff = cutoff;
    }
    if (u.version != texture.version()) {
        int low = 0;
        int high = 0;
        rowsToUpload(u, texture, low, high);
        // Only the changed rows are cut, then uploaded.
        const std::size_t rowBytes = static_cast<std::size_t>(texture.width()) * 4;
        const std::uint8_t* in =
            texture.uploadedBytes().data() + static_cast<std::size_t>(low) * rowBytes;
        scratch.resize(static_cast<std::size_t>(high - low) * rowBytes);
        for (std::size_t i = 0; i < scratch.size(); i += 4) {
            const bool opaque = static_cast<float>(in[i + 3]) / 255.0f > cutoff;
            scratch[i] = scratch[i + 1] = scratch[i + 2] = 255;
            scratch[i + 3] = opaque ? 255 : 0;
        }
        const SDL_Rect rows{0, low, texture.width(), high - low};
        if (high > low &&
            SDL_UpdateTexture(u.texture.get(), &rows, scratch.data(), texture.width() * 4) != 0) {
            sdlFailed("cannot upload a sprite mask");
        }
        if (shaded) {
            shader->updateCoverage(u.coverage, texture.width(), texture.height(), low, high,
                                   scratch.data());
        }
        u.version = texture.version();
    }
    return u.texture.get();
}

void WorldPainter::State::ensureLayers(int width, int height) {
    if (layer && layerWidth == width && layerHeight == height) {
        return;
    }
    layer.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width,
                                  height));
    cpuLayer.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                     width, height));
    if (!layer || !cpuLayer) {
        layer.reset();
        sdlFailed("cannot make the textures masked sprites are drawn with");
    }
    layerWidth = width;
    layerHeight = height;
}

namespace {

// Where a sprite of `o` lands on the screen: the texels it takes, the SDL
// rectangle it covers and how it is mirrored. False when it covers nothing.
bool placeOnScreen(const Sprite& sprite, const GameObject& o, const View& view, SDL_Rect& source,
                   SDL_FRect& dest, SDL_RendererFlip& flip) {
    const Rect rect = sprite.rect();
    source = {static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(rect.y)),
              static_cast<int>(std::lround(rect.width)),
              static_cast<int>(std::lround(rect.height))};
    const SpritePlacement placement = placeSprite(sprite, o.position(), o.worldScale());
    const Rect& b = placement.world;
    if (source.w <= 0 || source.h <= 0 || !(b.width > 0.0f) || !(b.height > 0.0f)) {
        return false;
    }
    const SDL_FPoint topLeft = view.toSdl({b.x, b.y + b.height});
    const SDL_FPoint bottomRight = view.toSdl({b.x + b.width, b.y});
    dest = {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
    // The SDL texture holds row 0 (our bottom row) first, so an unmirrored
    // sprite is flipped vertically on the way to SDL's y-down screen.
    int f = placement.flipY ? SDL_FLIP_NONE : SDL_FLIP_VERTICAL;
    if (placement.flipX) {
        f |= SDL_FLIP_HORIZONTAL;
    }
    flip = static_cast<SDL_RendererFlip>(f);
    return true;
}

}  // namespace

void WorldPainter::State::placeMasks(const View& view, const std::vector<SpriteMask*>& masks) {
    maskQuads.clear();
    for (SpriteMask* mask : masks) {
        const Sprite& sprite = *mask->sprite;
        ScreenQuad q;
        if (placeOnScreen(sprite, mask->gameObject(), view, q.source, q.dest, q.flip)) {
            q.texture = uploadMask(sprite.texture(), mask->alphaCutoff);
            q.coverage = maskUploads[&sprite.texture()].coverage.get();
            maskQuads.push_back(q);
        }
    }
}

void WorldPainter::State::buildCpuCoverage(const View& view,
                                           const std::vector<SpriteMask*>& masks) {
    cpuCoverage.assign(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height),
                       0);
    for (SpriteMask* mask : masks) {
        const Sprite& sprite = *mask->sprite;
        const Texture& texture = sprite.texture();
        const GameObject& o = mask->gameObject();
        const SpritePlacement placement = placeSprite(sprite, o.position(), o.worldScale());
        const Rect& b = placement.world;
        const SDL_FPoint a = view.toSdl({b.x, b.y + b.height});
        const SDL_FPoint c = view.toSdl({b.x + b.width, b.y});
        const SDL_Rect area = view.pixelsOf(a.x, a.y, c.x, c.y);
        const auto& bytes = texture.uploadedBytes();
        const float cutoff = mask->alphaCutoff;
        for (int row = area.y; row < area.y + area.h; ++row) {
            std::uint8_t* out = cpuCoverage.data() + static_cast<std::size_t>(row) * view.width;
            for (int x = area.x; x < area.x + area.w; ++x) {
                int tx = 0;
                int ty = 0;
                if (out[x] || !texelAt(sprite, placement, view.pixelCentre(x, row), tx, ty)) {
                    continue;
                }
                const std::size_t i =
                    (static_cast<std::size_t>(ty) * static_cast<std::size_t>(texture.width()) +
                     static_cast<std::size_t>(tx)) *
                        4 +
                    3;
                if (i < bytes.size() && static_cast<float>(bytes[i]) / 255.0f > cutoff) {
                    out[x] = 1;
                }
            }
        }
    }
}

SDL_Rect WorldPainter::State::drawSprite(const SpriteRenderer& r, const View& view,
                                         SDL_BlendMode blend) {
    const Sprite& sprite = *r.sprite;
    SDL_Rect source;
    SDL_FRect dest;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    if (!placeOnScreen(sprite, r.gameObject(), view, source, dest, flip)) {
        return {0, 0, 0, 0};
    }
    // A plain draw may take a halved copy of a picture shown much smaller;
    // the masked passes (blend modes of their own) take the whole one.
    const Texture& texture = sprite.texture();
    const int wanted = blend == SDL_BLENDMODE_BLEND
                           ? halvingsFor(texture.width(), texture.height(), source.x, source.y,
                                         source.w, source.h, dest.w, dest.h)
                           : 0;
    int halved = 0;
    SDL_Texture* uploaded = upload(sprite.texture(), wanted, &halved);
    if (halved > 0) {
        const int step = 1 << halved;
        const int x = source.x / step;
        const int y = source.y / step;
        source = {x, y, (source.x + source.w + step - 1) / step - x,
                  (source.y + source.h + step - 1) / step - y};
    }
    SDL_SetTextureBlendMode(uploaded, blend);
    SDL_SetTextureColorMod(uploaded, channelToByte(r.color.r), channelToByte(r.color.g),
                           channelToByte(r.color.b));
    SDL_SetTextureAlphaMod(uploaded, channelToByte(r.color.a));
    if (SDL_RenderCopyExF(renderer, uploaded, &source, &dest, 0.0, nullptr, flip) != 0) {
        sdlFailed("cannot draw a sprite");
    }
    return view.pixelsOf(dest.x, dest.y, dest.x + dest.w, dest.y + dest.h);
}

void WorldPainter::State::drawMasked(const SpriteRenderer& r, const View& view,
                                     SDL_Texture* frame) {
    const bool insideMasks = r.interaction() == MaskInteraction::VisibleInside;
    SDL_Rect source;
    SDL_FRect dest;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    if (!placeOnScreen(*r.sprite, r.gameObject(), view, source, dest, flip)) {
        return;
    }
    const SDL_Rect area = view.pixelsOf(dest.x, dest.y, dest.x + dest.w, dest.y + dest.h);
    if (area.w == 0 || area.h == 0) {
        return;
    }
    if (customBlend) {
        const SDL_Color tint{channelToByte(r.color.r), channelToByte(r.color.g),
                             channelToByte(r.color.b), channelToByte(r.color.a)};
        if (shader && shader->draw({upload(r.sprite->texture()), source, dest, flip}, tint,
                                   maskQuads, insideMasks)) {
            return;
        }
        // Over the sprite's pixels the frame's alpha becomes the coverage:
        // 0 then the masks added for inside, 1 then the masks erased for
        // outside (their alpha is 0 or 1, so overlaps stay exact).
        SDL_SetRenderDrawBlendMode(renderer, setAlpha);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, insideMasks ? 0 : 255);
        SDL_RenderFillRect(renderer, &area);
        SDL_RenderSetClipRect(renderer, &area);
        for (const ScreenQuad& q : maskQuads) {
            SDL_SetTextureBlendMode(q.texture, insideMasks ? addAlpha : eraseAlpha);
            SDL_RenderCopyExF(renderer, q.texture, &q.source, &q.dest, 0.0, nullptr, q.flip);
        }
        SDL_RenderSetClipRect(renderer, nullptr);
        // Then the sprite's alpha times the coverage, and the sprite blended by it.
        drawSprite(r, view, multiplyAlpha);
        drawSprite(r, view, blendByDstAlpha);
        return;
    }
    if (SDL_SetRenderTarget(renderer, layer.get()) != 0) {
        sdlFailed("cannot draw onto the mask layer");
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer, &area);
    try {
        drawSprite(r, view);
    } catch (...) {
        SDL_SetRenderTarget(renderer, frame);
        throw;
    }
    // No composed blend modes: read the layer back, keep the covered pixels
    // and undo the alpha multiplication, then lay it over with plain blending.
    scratch.resize(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h) * 4);
    const int read =
        SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_RGBA32, scratch.data(), area.w * 4);
    SDL_SetRenderTarget(renderer, frame);
    if (read != 0) {
        sdlFailed("cannot read the mask layer back");
    }
    for (int row = 0; row < area.h; ++row) {
        const std::uint8_t* cover =
            cpuCoverage.data() + static_cast<std::size_t>(area.y + row) * view.width + area.x;
        std::uint8_t* p = scratch.data() + static_cast<std::size_t>(row) * area.w * 4;
        for (int x = 0; x < area.w; ++x, p += 4) {
            const bool shown = (cover[x] != 0) == insideMasks;
            const int a = p[3];
            if (!shown || a == 0) {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                p[k] = static_cast<std::uint8_t>(std::min(255, (p[k] * 255 + a / 2) / a));
            }
        }
    }
    SDL_UpdateTexture(cpuLayer.get(), &area, scratch.data(), area.w * 4);
    SDL_SetTextureBlendMode(cpuLayer.get(), SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(renderer, cpuLayer.get(), &area, &area);
}

void WorldPainter::State::drawLine(const PolylineRenderer& line, const View& view) {
    const auto& points = line.points;
    const float half = line.width * 0.5f;
    if (points.size() < 2 || !(half > 0.0f) || !std::isfinite(half)) {
        return;
    }
    bool dashed = line.gapLength > 0.0f;
    const double dash = line.dashLength;
    const double period = static_cast<double>(line.dashLength) + line.gapLength;
    if (dashed && !(dash > 0.0)) {
        return;  // all gap
    }
    if (dashed) {
        double total = 0.0;
        for (std::size_t i = 1; i < points.size(); ++i) {
            total += glm::distance(Vec2(points[i - 1]), Vec2(points[i]));
        }
        dashed = total / period <= kMaxDashes;
    }
    const SDL_Color colour{channelToByte(line.color.r), channelToByte(line.color.g),
                           channelToByte(line.color.b), channelToByte(line.color.a)};
    vertices.clear();
    indices.clear();
    // A quad from a to b, its ends pushed out by their own offsets (the
    // segment's normal, or the miter where it meets the next segment).
    auto quad = [&](Vec2 a, Vec2 b, Vec2 atA, Vec2 atB) {
        const int first = static_cast<int>(vertices.size());
        for (Vec2 corner : {a + atA, b + atB, b - atB, a - atA}) {
            vertices.push_back({view.toSdl(corner), colour, {0.0f, 0.0f}});
        }
        for (int k : {0, 1, 2, 0, 2, 3}) {
            indices.push_back(first + k);
        }
    };
    segments.clear();
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vec2 p(points[i - 1]);
        const Vec2 q(points[i]);
        const float length = glm::distance(p, q);
        if (length > 0.0f && std::isfinite(length)) {
            const Vec2 dir = (q - p) / length;
            segments.push_back({p, dir, Vec2(-dir.y, dir.x) * half, length});
        }
    }
    // Where two segments meet, their quads share a miter edge so a bend
    // leaves no notch; turns sharper than 120 degrees keep square ends.
    miters.assign(segments.size(), std::nullopt);
    for (std::size_t j = 0; j + 1 < segments.size(); ++j) {
        const Vec2 sum = segments[j].normal + segments[j + 1].normal;
        const float sumLength = glm::length(sum);
        if (sumLength > 0.0f) {
            const Vec2 unit = sum / sumLength;
            const float cosHalf = glm::dot(unit, segments[j].normal) / half;
            if (cosHalf >= 0.5f) {
                miters[j] = unit * (half / cosHalf);
            }
        }
    }
    // Distance along the whole line where the segment starts: the pattern
    // runs on across corners.
    double along = 0.0;
    for (std::size_t j = 0; j < segments.size(); ++j) {
        const Segment& seg = segments[j];
        const Vec2 startOffset = j > 0 && miters[j - 1] ? *miters[j - 1] : seg.normal;
        const Vec2 endOffset = miters[j] ? *miters[j] : seg.normal;
        const Vec2 to = seg.from + seg.dir * seg.length;
        if (!dashed) {
            quad(seg.from, to, startOffset, endOffset);
        } else {
            // Dash k covers [k * period, k * period + dash) of the line.
            const double end = along + seg.length;
            for (double k = std::floor(along / period); k * period < end; k += 1.0) {
                const double a = std::max(along, k * period);
                const double b = std::min(end, k * period + dash);
                if (b > a) {
                    quad(a == along ? seg.from : seg.from + seg.dir * static_cast<float>(a - along),
                         b == end ? to : seg.from + seg.dir * static_cast<float>(b - along),
                         a == along ? startOffset : seg.normal, b == end ? endOffset : seg.normal);
                }
            }
        }
        along += seg.length;
    }
    if (vertices.empty()) {
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size())) != 0) {
        sdlFailed("cannot draw a polyline");
    }
}

void WorldPainter::State::report(const Component& c, const std::string& why) {
    const std::string who = c.describe();
    if (reported.insert(who).second) {
        log::error(who + " is not drawn: " + why);
    }
}

namespace {

// The view of the main camera over a screen of that size.
View viewOf(const Camera& camera, int screenW, int screenH) {
    View view;
    view.camera = &camera;
    view.width = screenW;
    view.height = screenH;
    const Vec3 lowerLeft = camera.screenToWorld({0.0f, 0.0f});
    const Vec3 upperRight =
        camera.screenToWorld({static_cast<float>(screenW), static_cast<float>(screenH)});
    view.origin = {lowerLeft.x, lowerLeft.y};
    view.pixel = {(upperRight.x - lowerLeft.x) / static_cast<float>(screenW),
                  (upperRight.y - lowerLeft.y) / static_cast<float>(screenH)};
    return view;
}

void addSprite(PictureKey& key, const Sprite& sprite, const GameObject& o) {
    const Texture& texture = sprite.texture();
    key.add(texture.serial());
    key.add(texture.version());
    key.add(sprite.rect());
    const SpritePlacement placement = placeSprite(sprite, o.position(), o.worldScale());
    key.add(placement.world);
    key.add(placement.flipX);
    key.add(placement.flipY);
}

}  // namespace

bool WorldPainter::State::collect(bool reportGone) {
    drawables.clear();
    bool anyMasked = false;
    scenes::findAllComponents(&isDrawn, found);
    for (Component* c : found) {
        if (!c->enabled()) {
            continue;
        }
        Drawable d;
        if (auto* sr = dynamic_cast<SpriteRenderer*>(c)) {
            if (!sr->sprite.assigned()) {
                continue;  // nothing to draw yet
            }
            if (!sr->sprite.alive() || !sr->sprite->textureRef().alive()) {
                if (reportGone) {
                    report(*sr, "its sprite or the sprite's texture is gone");
                }
                continue;
            }
            d.sprite = sr;
            d.order = sr->sortingOrder;
            d.z = sortDepth(sr->gameObject().position().z);
            anyMasked = anyMasked || sr->interaction() != MaskInteraction::None;
        } else {
            auto* line = static_cast<PolylineRenderer*>(c);
            d.line = line;
            d.order = line->sortingOrder;
            d.z = sortDepth(lineDepth(*line));
        }
        d.at = drawables.size();
        drawables.push_back(d);
    }
    // A plain sort with scene order deciding ties keeps equal ones in scene
    // order, as a stable sort would, without its buffer.
    std::sort(drawables.begin(), drawables.end(), [](const Drawable& a, const Drawable& b) {
        if (a.order != b.order) {
            return a.order < b.order;
        }
        if (a.z != b.z) {
            return a.z > b.z;  // far (larger z, the camera looks along +z) first
        }
        return a.at < b.at;
    });
    if (anyMasked) {
        liveMasks.clear();
        scenes::findAllComponents(&isMask, found);
        for (Component* c : found) {
            auto* m = static_cast<SpriteMask*>(c);
            if (m->enabled() && m->sprite.alive() && m->sprite->textureRef().alive()) {
                liveMasks.push_back(m);
            }
        }
    }
    return anyMasked;
}

std::uint64_t WorldPainter::key(int screenW, int screenH) {
    State& s = *state_;
    PictureKey key;
    const Camera* camera = Camera::main();
    key.add(screenW);
    key.add(screenH);
    key.add(camera != nullptr);
    if (!camera) {
        return key.value();
    }
    key.add(camera->background);
    if (screenW <= 0 || screenH <= 0) {
        return key.value();
    }
    // Three points fix the camera's mapping of the world onto the screen.
    for (const Vec3 p : {Vec3{0.0f, 0.0f, 0.0f}, Vec3{1.0f, 0.0f, 0.0f}, Vec3{0.0f, 1.0f, 0.0f}}) {
        key.add(camera->worldToScreen(p));
    }
    const bool anyMasked = s.collect(false);
    if (anyMasked) {
        for (const SpriteMask* m : s.liveMasks) {
            key.add(m->alphaCutoff);
            addSprite(key, *m->sprite, m->gameObject());
        }
    }
    for (const Drawable& d : s.drawables) {
        if (d.line) {
            const PolylineRenderer& line = *d.line;
            key.add(line.points.size());
            for (const Vec3& p : line.points) {
                key.add(p);
            }
            key.add(line.width);
            key.add(line.color);
            key.add(line.dashLength);
            key.add(line.gapLength);
        } else {
            const SpriteRenderer& r = *d.sprite;
            key.add(r.color);
            key.add(r.interaction());
            addSprite(key, *r.sprite, r.gameObject());
        }
    }
    return key.value();
}

bool WorldPainter::draw(int screenW, int screenH) {
    State& s = *state_;
    SDL_Texture* frame = SDL_GetRenderTarget(s.renderer);
    const Camera* camera = Camera::main();
    const Color background = camera ? camera->background : Color{0.0f, 0.0f, 0.0f, 1.0f};
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(s.renderer, channelToByte(background.r), channelToByte(background.g),
                           channelToByte(background.b), channelToByte(background.a));
    if (SDL_RenderClear(s.renderer) != 0) {
        log::error(std::string("cannot clear the frame: ") + SDL_GetError());
        return false;
    }
    // Forget the uploads of textures that are gone.
    std::erase_if(s.uploads, [](const auto& entry) { return !entry.second.source.alive(); });
    std::erase_if(s.maskUploads, [](const auto& entry) { return !entry.second.source.alive(); });
    if (!camera || screenW <= 0 || screenH <= 0) {
        return true;
    }
    const View view = viewOf(*camera, screenW, screenH);

    // Scene order of sprites and lines together, then the draw order.
    bool anyMasked = s.collect(true);
    const std::vector<Drawable>& drawables = s.drawables;
    if (anyMasked) {
        try {
            if (s.customBlend) {
                s.placeMasks(view, s.liveMasks);
            } else {
                s.ensureLayers(screenW, screenH);
                s.buildCpuCoverage(view, s.liveMasks);
            }
        } catch (const std::exception& e) {
            log::error(std::string("masked sprites are not drawn: ") + e.what());
            anyMasked = false;
        }
    }

    for (const Drawable& d : drawables) {
        try {
            if (d.line) {
                s.drawLine(*d.line, view);
            } else if (d.sprite->interaction() == MaskInteraction::None) {
                s.drawSprite(*d.sprite, view);
            } else if (anyMasked) {
                s.drawMasked(*d.sprite, view, frame);
            }
        } catch (const std::exception& e) {
            s.report(d.line ? static_cast<const Component&>(*d.line) : *d.sprite, e.what());
        }
    }
    return true;
}

}  // namespace ft::engine
