// Sprite renderers and sprite masks: how pictures reach the screen.
#pragma once

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/texture.h"

namespace ft {

// Whether a renderer is clipped by the sprite masks.
enum class MaskInteraction : int {
    None = 0,            // drawn everywhere
    VisibleInside = 1,   // drawn only where some enabled mask is opaque
    VisibleOutside = 2,  // drawn only where no enabled mask is opaque
};

// Draws a sprite centred on its pivot at the object's world position, scaled
// by the object's world scale, tinted by `color` (alpha included). Renderers
// are drawn by ascending `sortingOrder`, then by z from far to near, then in
// scene order. Disabling the component hides the sprite.
class SpriteRenderer : public Component {
public:
    Ref<Sprite> sprite;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    int sortingOrder = 0;
    int maskInteraction = static_cast<int>(MaskInteraction::None);

    MaskInteraction interaction() const;
    // The world-space rectangle the sprite covers (empty without a sprite).
    Rect worldBounds() const;
};

// The opaque texels of the mask's sprite (alpha above `alphaCutoff`), placed
// like a sprite renderer's, reveal the renderers that show inside masks and
// hide those that show outside. A mask itself is never drawn.
class SpriteMask : public Component {
public:
    Ref<Sprite> sprite;
    float alphaCutoff = 0.2f;

    Rect worldBounds() const;
    // Whether the mask is opaque at a world point.
    bool covers(Vec2 world) const;
};

}  // namespace ft
