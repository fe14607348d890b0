// Sprite renderers and sprite masks: their data, where they land in the
// world, and the masks' opaque-texel test. Drawing them is engine/draw/renderer.cpp.
#include "platform/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/renderer.h"
#include "platform/kind.h"
#include "platform/object.h"

namespace ft {

FT_COMPONENT(SpriteRenderer, "SpriteRenderer") {
    k.field("sprite", &SpriteRenderer::sprite);
    k.field("color", &SpriteRenderer::color);
    k.field("sortingOrder", &SpriteRenderer::sortingOrder);
    k.field("maskInteraction", &SpriteRenderer::maskInteraction);
}

FT_COMPONENT(SpriteMask, "SpriteMask") {
    k.field("sprite", &SpriteMask::sprite);
    k.field("alphaCutoff", &SpriteMask::alphaCutoff);
}

// The field holds a plain integer, so it is matched against the known values before it becomes an
// enum; a number outside them never reaches the callers as a MaskInteraction.
MaskInteraction SpriteRenderer::interaction() const {
    switch (maskInteraction) {
        case static_cast<int>(MaskInteraction::VisibleInside):
            return MaskInteraction::VisibleInside;
        case static_cast<int>(MaskInteraction::VisibleOutside):
            return MaskInteraction::VisibleOutside;
        default:
            // Unknown values from a scene file draw unmasked.
            return MaskInteraction::None;
    }
}

// An empty rectangle when no sprite is set. Otherwise the box comes from placeSprite, the same
// placement covers() uses for masks, so bounds and hit test agree.
Rect SpriteRenderer::worldBounds() const {
    const Sprite* s = sprite.get();
    if (!s) {
        return {};
    }
    const GameObject& o = gameObject();
    return engine::placeSprite(*s, o.position(), o.worldScale()).world;
}

Rect SpriteMask::worldBounds() const {
    const Sprite* s = sprite.get();
    if (!s) {
        return {};
    }
    const GameObject& o = gameObject();
    return engine::placeSprite(*s, o.position(), o.worldScale()).world;
}

// Places the sprite, maps the world point to a texel and compares that texel's alpha with the
// cutoff. The comparison is strict: with a cutoff of 0.5, byte 128 (about 0.502) covers and 127
// (about 0.498) does not, and with a cutoff of 0 a fully transparent texel still does not cover.
bool SpriteMask::covers(Vec2 world) const {
    const Sprite* s = sprite.get();
    if (!s || !s->textureRef().alive()) {
        return false;
    }
    const GameObject& o = gameObject();
    const engine::SpritePlacement placement = engine::placeSprite(*s, o.position(), o.worldScale());
    int tx = 0;
    int ty = 0;
    if (!engine::texelAt(*s, placement, world, tx, ty)) {
        return false;
    }
    const Texture& t = s->texture();
    // Masks see what drawing sees: the uploaded copy.
    const std::size_t i = (static_cast<std::size_t>(ty) * static_cast<std::size_t>(t.width()) +
                           static_cast<std::size_t>(tx)) *
                              4 +
                          3;
    const auto& bytes = t.uploadedBytes();
    if (i >= bytes.size()) {
        return false;
    }
    return static_cast<float>(bytes[i]) / 255.0f > alphaCutoff;
}

}  // namespace ft

namespace ft::engine {

// Turns texels into world units. A 200 texel wide sprite at 100 per unit and scale.x -1 gives w =
// -2; with pivot.x 0.25 at position 0, x0 is 0.5 and the other edge -1.5, so the box starts at
// -1.5, is 2 wide and flipX is set.
SpritePlacement placeSprite(const Sprite& sprite, Vec3 position, Vec3 scale) {
    const Rect r = sprite.rect();
    const float ppu = sprite.pixelsPerUnit();
    const float w = r.width / ppu * scale.x;
    const float h = r.height / ppu * scale.y;
    // The pivot sits on the object's position; a negative scale mirrors the
    // sprite about it.
    const float x0 = position.x - sprite.pivot().x * w;
    const float y0 = position.y - sprite.pivot().y * h;
    SpritePlacement p;
    p.world = {std::min(x0, x0 + w), std::min(y0, y0 + h), std::abs(w), std::abs(h)};
    p.flipX = w < 0.0f;
    p.flipY = h < 0.0f;
    return p;
}

bool texelAt(const Sprite& sprite, const SpritePlacement& placement, Vec2 world, int& texelX,
             int& texelY) {
    const Rect& b = placement.world;
    if (!(b.width > 0.0f) || !(b.height > 0.0f)) {
        return false;
    }
    float u = (world.x - b.x) / b.width;
    float v = (world.y - b.y) / b.height;
    // The range is half open, so a point on the edge shared by two adjoining boxes belongs to one
    // of them. The negated form also rejects NaN.
    if (!(u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f)) {
        return false;
    }
    if (placement.flipX) {
        u = 1.0f - u;
    }
    if (placement.flipY) {
        v = 1.0f - v;
    }
    const Rect r = sprite.rect();
    const int x = static_cast<int>(std::floor(r.x + u * r.width));
    const int y = static_cast<int>(std::floor(r.y + v * r.height));
    // The rectangle's last texel, even when u * width rounds up to the edge.
    const int maxX = static_cast<int>(std::ceil(r.x + r.width)) - 1;
    const int maxY = static_cast<int>(std::ceil(r.y + r.height)) - 1;
    // Mirroring turns u = 0 into 1, which lands one texel past the end; the clamp brings it back.
    // std::clamp needs its lower bound not above the upper, hence the inner max.
    texelX = std::clamp(x, static_cast<int>(r.x), std::max(static_cast<int>(r.x), maxX));
    texelY = std::clamp(y, static_cast<int>(r.y), std::max(static_cast<int>(r.y), maxY));
    const Texture* t = sprite.textureRef().get();
    return t && texelX >= 0 && texelY >= 0 && texelX < t->width() && texelY < t->height();
}

}  // namespace ft::engine
