// The user interface: screen-space canvases of anchored rectangles holding
// images, text labels, buttons and toggles, drawn on top of the world.
//
// Presses: a pointer press that begins over an enabled, interactable button
// or toggle (the topmost one, by canvas order and then hierarchy order) is
// taken by the interface: it clicks on release over the same element, and it
// does not start a drag on the world behind. Every other press reaches the
// world. Touches are never hidden from components that read them directly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/kind.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/texture.h"

namespace ft {

// The root of an interface: its object's RectTransform children are laid out
// over the whole screen. Canvases draw by ascending sortingOrder.
//
// Scaling with the screen: with a reference resolution set (both sides above
// 0), everything under the canvas is laid out in reference units and drawn
// scaleFactor() screen pixels per unit, text sizes included, so a screen
// keeps its proportions on any size and shape:
//   scale = 2 ^ lerp(log2(width / refWidth), log2(height / refHeight), match)
// with match (matchWidthOrHeight, clamped to 0..1) 0 following the width, 1
// the height, 0.5 halfway in log space. Without a reference the scale is 1
// and units are screen pixels.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    Vec2 referenceResolution{0.0f, 0.0f};
    float matchWidthOrHeight = 0.5f;

    // Screen pixels per layout unit under this canvas at the current screen size.
    float scaleFactor() const;
    // The scale for a screen of `width` x `height` pixels.
    static float scaleFor(Vec2 referenceResolution, float match, float width, float height);
};

// An anchored rectangle, in pixels, relative to the parent's rectangle (the
// screen for the children of a canvas). Anchors are 0..1 of the parent;
// with both anchors equal the rectangle has size `sizeDelta` and its pivot
// sits at the anchor plus `anchoredPosition`.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec2 pivot{0.5f, 0.5f};

    // The rectangle on screen, in pixels (origin bottom-left), after the
    // scaling of the canvas it lies under.
    Rect screenRect() const;
    // Screen pixels per layout unit: the scaleFactor() of the nearest canvas
    // at or above this object, 1 under none.
    float layoutScale() const;
    bool contains(Vec2 screenPoint) const;
};

// A picture in a RectTransform. A base class: components that change which
// sprite an image shows (localised pictures) extend it.
class Image : public Component {
public:
    Ref<Sprite> sprite;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    void setSprite(Ref<Sprite> s) { sprite = std::move(s); }
    void setColor(Color c) { color = c; }
};

// Publishes Image's fields on the kind of a class that extends it:
//   FT_COMPONENT(LocalImage, "LocalImage") { imageFields(k); k.field(...); }
template <class T>
void imageFields(KindBuilder<T>& k) {
    static_assert(std::is_base_of_v<Image, T>);
    k.field("sprite", &Image::sprite);
    k.field("color", &Image::color);
    k.field("raycastTarget", &Image::raycastTarget);
}

enum class TextAlign : int { Left = 0, Center = 1, Right = 2 };

// A label. Thai, English and Chinese are shaped correctly: the text is split
// into runs by script and each run drawn with a font that has its glyphs.
class Text : public Component {
public:
    std::string text;
    // A font family ("sans" by default); the script of each run picks the face.
    std::string font = "sans";
    int fontSize = 32;
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    int alignment = static_cast<int>(TextAlign::Center);

    void setText(std::string t) { text = std::move(t); }
};

// A button on an Image (its target graphic, usually on the same object).
// State sprites replace the image's sprite while pressed, highlighted,
// selected or disabled; an unset one leaves the image's own sprite.
class Button : public Component {
public:
    Ref<Image> targetGraphic;
    bool interactable = true;
    Ref<Sprite> highlightedSprite;
    Ref<Sprite> pressedSprite;
    Ref<Sprite> selectedSprite;
    Ref<Sprite> disabledSprite;
    SceneEvent onClick;

    void setStateSprites(Ref<Sprite> highlighted, Ref<Sprite> pressed, Ref<Sprite> selected,
                         Ref<Sprite> disabled);
    // Presses the button as a click would (nothing while it is not
    // interactable, or not active and enabled).
    void click();
    // Held down by a press that began over it and is over it now.
    bool isPressed() const { return pressed_; }
    // The pointer hovers over it with no press held.
    bool isHighlighted() const { return highlighted_; }
    // It was the last one clicked, until a press begins elsewhere.
    bool isSelected() const { return selected_; }
    // The state sprite its target graphic shows now (disabled, pressed,
    // highlighted, selected, in that order); empty when the graphic shows
    // its own sprite.
    Ref<Sprite> stateSprite() const;

    void onStart() override;

private:
    friend class UiAccess;
    bool pressed_ = false;
    bool highlighted_ = false;
    bool selected_ = false;
    mutable bool reportedGoneSprite_ = false;  // logged once, not every frame
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
};

// An on/off switch. Clicking flips it; within a group switching one on
// switches the others off, and the last one on cannot be switched off unless
// the group allows it. Every change of value raises onValueChanged with the
// new value (a bool).
class Toggle : public Component {
public:
    bool isOn = true;
    bool interactable = true;
    Ref<ToggleGroup> group;
    // Shown while on, hidden while off.
    Ref<Image> graphic;
    Ref<Image> targetGraphic;
    SceneEvent onValueChanged;

    // Changes the value under the group's rules (switching on switches the
    // group's others off; the last one on stays on unless the group allows
    // switching off); every change raises onValueChanged once.
    void setIsOn(bool on);
    // Flips the value as a click would (nothing while it is not interactable,
    // or not active and enabled).
    void click();

    void onStart() override;
};

namespace ui {
// Whether the current pointer press was taken by the interface.
bool pointerTaken();
// How wide a label of `text` is drawn at `fontSize` in `font`, in the same
// units as the size (a label's layout units), shaped as it is drawn: for
// fitting a text into a given width.
float textWidth(std::string_view text, int fontSize, std::string_view font = "sans");
}  // namespace ui

}  // namespace ft
