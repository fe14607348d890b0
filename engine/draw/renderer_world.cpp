// Drawing the world through the main camera: sprite renderers (tinted,
// mirrored by negative scales, clipped by the sprite masks when they ask to
// be) and polylines (quads along each segment, dashed along the whole line),
// in draw order.
//
// Masked sprites are drawn alone onto a transparent layer, which then holds
// their colour multiplied by their alpha; the layer is multiplied by the
// mask's coverage (a screen-sized texture built on the CPU from the masks'
// opaque texels, one test per pixel centre) and laid over the frame with
// premultiplied blending. On a renderer without composed blend modes the
// multiplication happens on the CPU instead.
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
    Ref<Texture> source;
    std::uint64_t version = 0;
    SdlTexture texture;
};

// One renderer to draw, with what orders it.
struct Drawable {
    SpriteRenderer* sprite = nullptr;
    PolylineRenderer* line = nullptr;
    int order = 0;
    float z = 0.0f;
};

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
    SDL_BlendMode multiplyAlpha = SDL_BLENDMODE_INVALID;
    SDL_BlendMode premultiplied = SDL_BLENDMODE_INVALID;

    std::unordered_map<const Texture*, Uploaded> uploads;
    // Masked drawing: the layer a masked sprite is drawn on, the coverage of
    // the masks (one byte per SDL pixel) and its two textures.
    int layerWidth = 0;
    int layerHeight = 0;
    SdlTexture layer;
    SdlTexture inside;
    SdlTexture outside;
    SdlTexture cpuLayer;
    std::vector<std::uint8_t> coverage;
    bool insideReady = false;
    bool outsideReady = false;
    std::vector<std::uint8_t> scratch;
    // Renderers whose failure was logged already: one line each, not one a frame.
    std::set<std::string> reported;

    SDL_Texture* upload(Texture& texture);
    void ensureLayers(int width, int height);
    void buildCoverage(const View& view, const std::vector<SpriteMask*>& masks);
    SDL_Texture* maskTexture(bool insideMasks);
    SDL_Rect drawSprite(const SpriteRenderer& r, const View& view);
    void drawMasked(const SpriteRenderer& r, const View& view, SDL_Texture* frame);
    void drawLine(const PolylineRenderer& line, const View& view);
    void report(const Component& c, const std::string& why);
};

WorldPainter::WorldPainter(SDL_Renderer* renderer, bool customBlend)
    : state_(std::make_unique<State>()) {
    state_->renderer = renderer;
    state_->customBlend = customBlend;
    // Keeps the destination scaled by the source's alpha: the mask's coverage.
    state_->multiplyAlpha = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // "Over" for colour that is already multiplied by its alpha.
    state_->premultiplied = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

WorldPainter::~WorldPainter() = default;

SDL_Texture* WorldPainter::State::upload(Texture& texture) {
    Uploaded& u = uploads[&texture];
    if (u.source.get() != &texture) {
        // A new texture, or another one made where a gone one lived.
        u = Uploaded{};
        u.source.reset(&texture);
    }
    if (!u.texture) {
        u.texture.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                          SDL_TEXTUREACCESS_STATIC, texture.width(),
                                          texture.height()));
        if (!u.texture) {
            sdlFailed("cannot make a " + std::to_string(texture.width()) + "x" +
                      std::to_string(texture.height()) + " texture");
        }
        SDL_SetTextureScaleMode(u.texture.get(), SDL_ScaleModeLinear);
        u.version = 0;
    }
    if (u.version != texture.version()) {
        // Rows go up as they are (row 0 at the bottom); drawing flips them.
        if (SDL_UpdateTexture(u.texture.get(), nullptr, texture.uploadedBytes().data(),
                              texture.width() * 4) != 0) {
            sdlFailed("cannot upload a texture");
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
    inside.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                   width, height));
    outside.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                    width, height));
    cpuLayer.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                     width, height));
    if (!layer || !inside || !outside || !cpuLayer) {
        layer.reset();
        sdlFailed("cannot make the textures masked sprites are drawn with");
    }
    layerWidth = width;
    layerHeight = height;
}

void WorldPainter::State::buildCoverage(const View& view, const std::vector<SpriteMask*>& masks) {
    coverage.assign(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height),
                    0);
    insideReady = false;
    outsideReady = false;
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
            std::uint8_t* out = coverage.data() + static_cast<std::size_t>(row) * view.width;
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

SDL_Texture* WorldPainter::State::maskTexture(bool insideMasks) {
    bool& ready = insideMasks ? insideReady : outsideReady;
    SDL_Texture* texture = insideMasks ? inside.get() : outside.get();
    if (!ready) {
        scratch.resize(coverage.size() * 4);
        for (std::size_t i = 0; i < coverage.size(); ++i) {
            const bool shown = (coverage[i] != 0) == insideMasks;
            scratch[i * 4] = 255;
            scratch[i * 4 + 1] = 255;
            scratch[i * 4 + 2] = 255;
            scratch[i * 4 + 3] = shown ? 255 : 0;
        }
        if (SDL_UpdateTexture(texture, nullptr, scratch.data(), layerWidth * 4) != 0) {
            sdlFailed("cannot upload the sprite masks");
        }
        ready = true;
    }
    return texture;
}

SDL_Rect WorldPainter::State::drawSprite(const SpriteRenderer& r, const View& view) {
    const Sprite& sprite = *r.sprite;
    Texture& texture = sprite.texture();
    const Rect rect = sprite.rect();
    const SDL_Rect source{
        static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(rect.y)),
        static_cast<int>(std::lround(rect.width)), static_cast<int>(std::lround(rect.height))};
    const GameObject& o = r.gameObject();
    const SpritePlacement placement = placeSprite(sprite, o.position(), o.worldScale());
    const Rect& b = placement.world;
    if (source.w <= 0 || source.h <= 0 || !(b.width > 0.0f) || !(b.height > 0.0f)) {
        return {0, 0, 0, 0};
    }
    SDL_Texture* uploaded = upload(texture);
    const SDL_FPoint topLeft = view.toSdl({b.x, b.y + b.height});
    const SDL_FPoint bottomRight = view.toSdl({b.x + b.width, b.y});
    const SDL_FRect dest{topLeft.x, topLeft.y, bottomRight.x - topLeft.x,
                         bottomRight.y - topLeft.y};
    // The SDL texture holds row 0 (our bottom row) first, so an unmirrored
    // sprite is flipped vertically on the way to SDL's y-down screen.
    int flip = placement.flipY ? SDL_FLIP_NONE : SDL_FLIP_VERTICAL;
    if (placement.flipX) {
        flip |= SDL_FLIP_HORIZONTAL;
    }
    SDL_SetTextureBlendMode(uploaded, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(uploaded, channelToByte(r.color.r), channelToByte(r.color.g),
                           channelToByte(r.color.b));
    SDL_SetTextureAlphaMod(uploaded, channelToByte(r.color.a));
    if (SDL_RenderCopyExF(renderer, uploaded, &source, &dest, 0.0, nullptr,
                          static_cast<SDL_RendererFlip>(flip)) != 0) {
        sdlFailed("cannot draw a sprite");
    }
    return view.pixelsOf(dest.x, dest.y, dest.x + dest.w, dest.y + dest.h);
}

void WorldPainter::State::drawMasked(const SpriteRenderer& r, const View& view,
                                     SDL_Texture* frame) {
    const bool insideMasks = r.interaction() == MaskInteraction::VisibleInside;
    if (SDL_SetRenderTarget(renderer, layer.get()) != 0) {
        sdlFailed("cannot draw onto the mask layer");
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_Rect area{0, 0, 0, 0};
    try {
        area = drawSprite(r, view);
    } catch (...) {
        SDL_SetRenderTarget(renderer, frame);
        throw;
    }
    if (area.w == 0 || area.h == 0) {
        SDL_SetRenderTarget(renderer, frame);
        return;
    }
    if (customBlend) {
        SDL_Texture* mask = maskTexture(insideMasks);
        SDL_SetTextureBlendMode(mask, multiplyAlpha);
        SDL_RenderCopy(renderer, mask, &area, &area);
        SDL_SetRenderTarget(renderer, frame);
        SDL_SetTextureBlendMode(layer.get(), premultiplied);
        SDL_RenderCopy(renderer, layer.get(), &area, &area);
        return;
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
    insideReady = outsideReady = false;  // scratch held their bytes
    for (int row = 0; row < area.h; ++row) {
        const std::uint8_t* cover =
            coverage.data() + static_cast<std::size_t>(area.y + row) * view.width + area.x;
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
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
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
    struct Segment {
        Vec2 from;
        Vec2 dir;
        Vec2 normal;  // half the width long
        float length;
    };
    std::vector<Segment> segments;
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
    std::vector<std::optional<Vec2>> miters(segments.size());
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
    if (!camera || screenW <= 0 || screenH <= 0) {
        return true;
    }

    View view;
    view.camera = camera;
    view.width = screenW;
    view.height = screenH;
    const Vec3 lowerLeft = camera->screenToWorld({0.0f, 0.0f});
    const Vec3 upperRight =
        camera->screenToWorld({static_cast<float>(screenW), static_cast<float>(screenH)});
    view.origin = {lowerLeft.x, lowerLeft.y};
    view.pixel = {(upperRight.x - lowerLeft.x) / static_cast<float>(screenW),
                  (upperRight.y - lowerLeft.y) / static_cast<float>(screenH)};

    // Scene order of sprites and lines together, then the draw order.
    std::vector<Drawable> drawables;
    bool anyMasked = false;
    for (Component* c : scenes::findAllComponents([](const Component& x) {
             return dynamic_cast<const SpriteRenderer*>(&x) ||
                    dynamic_cast<const PolylineRenderer*>(&x);
         })) {
        if (!c->enabled()) {
            continue;
        }
        Drawable d;
        if (auto* sr = dynamic_cast<SpriteRenderer*>(c)) {
            if (!sr->sprite.assigned()) {
                continue;  // nothing to draw yet
            }
            if (!sr->sprite.alive() || !sr->sprite->textureRef().alive()) {
                s.report(*sr, "its sprite or the sprite's texture is gone");
                continue;
            }
            d.sprite = sr;
            d.order = sr->sortingOrder;
            d.z = sr->gameObject().position().z;
            anyMasked = anyMasked || sr->interaction() != MaskInteraction::None;
        } else {
            auto* line = static_cast<PolylineRenderer*>(c);
            d.line = line;
            d.order = line->sortingOrder;
            d.z = lineDepth(*line);
        }
        drawables.push_back(d);
    }
    std::stable_sort(drawables.begin(), drawables.end(), [](const Drawable& a, const Drawable& b) {
        if (a.order != b.order) {
            return a.order < b.order;
        }
        return a.z > b.z;  // far (larger z, the camera looks along +z) first
    });

    if (anyMasked) {
        std::vector<SpriteMask*> masks;
        for (SpriteMask* m : scenes::findAll<SpriteMask>()) {
            if (m->enabled() && m->sprite.alive() && m->sprite->textureRef().alive()) {
                masks.push_back(m);
            }
        }
        try {
            s.ensureLayers(screenW, screenH);
            s.buildCoverage(view, masks);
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
