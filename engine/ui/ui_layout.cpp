// Canvases, anchored rectangles, images and labels: registrations, the
// rectangle maths and the draw order the interface input shares.
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/ui/ui_draw.h"
#include "platform/camera.h"
#include "platform/kind.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ft {

FT_COMPONENT(Canvas, "Canvas") {
    k.field("sortingOrder", &Canvas::sortingOrder);
    k.field("referenceResolution", &Canvas::referenceResolution);
    k.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

FT_COMPONENT(RectTransform, "RectTransform") {
    k.field("anchorMin", &RectTransform::anchorMin);
    k.field("anchorMax", &RectTransform::anchorMax);
    k.field("anchoredPosition", &RectTransform::anchoredPosition);
    k.field("sizeDelta", &RectTransform::sizeDelta);
    k.field("pivot", &RectTransform::pivot);
}

FT_COMPONENT(Image, "Image") {
    imageFields(k);
    k.method("SetEnabled", &Image::setEnabled);
}

FT_COMPONENT(Text, "Text") {
    k.field("text", &Text::text);
    k.field("font", &Text::font);
    k.field("fontSize", &Text::fontSize);
    k.field("color", &Text::color);
    k.field("alignment", &Text::alignment);
    k.method("SetText", &Text::setText);
}

namespace {

// A hierarchy cannot loop; the bound only keeps a broken one from recursing forever.
constexpr int kMaxDepth = 256;

// The screen in the layout units of a canvas whose scale is `scale`.
Rect screenSpan(float scale) {
    return {0.0f, 0.0f, static_cast<float>(screen::width()) / scale,
            static_cast<float>(screen::height()) / scale};
}

// The rectangle the children of `object` are laid out in, in layout units:
// the screen for a canvas or an object without a RectTransform, its own rect
// otherwise.
Rect parentRectOf(const GameObject* parent, int depth, float scale);

Rect rectOf(const RectTransform& t, int depth, float scale) {
    const GameObject& object = t.gameObject();
    if (object.getComponent<Canvas>()) {
        return screenSpan(scale);  // a canvas spans the screen
    }
    const Rect parent = parentRectOf(object.parent(), depth + 1, scale);
    const Vec2 parentMin{parent.x, parent.y};
    const Vec2 parentSize{parent.width, parent.height};
    const Vec2 size = (t.anchorMax - t.anchorMin) * parentSize + t.sizeDelta;
    const Vec2 anchorAtPivot = t.anchorMin + (t.anchorMax - t.anchorMin) * t.pivot;
    const Vec2 pivotPoint = parentMin + anchorAtPivot * parentSize + t.anchoredPosition;
    const Vec2 min = pivotPoint - t.pivot * size;
    return {min.x, min.y, size.x, size.y};
}

Rect parentRectOf(const GameObject* parent, int depth, float scale) {
    if (!parent || depth > kMaxDepth) {
        return screenSpan(scale);
    }
    if (const RectTransform* t = parent->getComponent<RectTransform>()) {
        return rectOf(*t, depth, scale);
    }
    return screenSpan(scale);
}

void collect(const Canvas& canvas, GameObject& object, bool isRoot,
             std::vector<engine::InterfaceObject>& out) {
    if (!object.activeSelf() || object.destroyPending()) {
        return;
    }
    if (!isRoot) {
        if (const Canvas* inner = object.getComponent<Canvas>(); inner && inner->enabled()) {
            return;  // drawn as a canvas of its own
        }
    }
    out.push_back({&canvas, &object});
    for (GameObject* child : object.children()) {
        collect(canvas, *child, false, out);
    }
}

}  // namespace

float Canvas::scaleFor(Vec2 reference, float match, float width, float height) {
    if (!(reference.x > 0.0f) || !(reference.y > 0.0f) || !(width > 0.0f) || !(height > 0.0f)) {
        return 1.0f;
    }
    // A match that is no number follows the width.
    const float m = std::clamp(std::isnan(match) ? 0.0f : match, 0.0f, 1.0f);
    const float logWidth = std::log2(width / reference.x);
    const float logHeight = std::log2(height / reference.y);
    const float scale = std::exp2(logWidth + (logHeight - logWidth) * m);
    return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

float Canvas::scaleFactor() const {
    return scaleFor(referenceResolution, matchWidthOrHeight, static_cast<float>(screen::width()),
                    static_cast<float>(screen::height()));
}

float RectTransform::layoutScale() const {
    const GameObject* object = &gameObject();
    for (int depth = 0; object && depth <= kMaxDepth; ++depth, object = object->parent()) {
        if (const Canvas* canvas = object->getComponent<Canvas>()) {
            return canvas->scaleFactor();
        }
    }
    return 1.0f;
}

Rect RectTransform::screenRect() const {
    const float scale = layoutScale();
    const Rect r = rectOf(*this, 0, scale);
    return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

bool RectTransform::contains(Vec2 p) const {
    const Rect r = screenRect();
    // Half-open, so neighbouring rectangles never both contain a point.
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

namespace engine {

namespace {

bool isCanvas(const Component& c) {
    return dynamic_cast<const Canvas*>(&c) != nullptr;
}

}  // namespace

void InterfaceOrder::update(Engine& engine) {
    roots_.clear();
    for (Component* c : engine.world().kept(&isCanvas)) {
        const GameObject& object = c->gameObject();
        // An object's first canvas decides whether it is drawn as one.
        const Canvas* canvas = object.getComponent<Canvas>();
        if (canvas != c || !object.activeInHierarchy() || object.destroyPending() ||
            !canvas->enabled()) {
            continue;
        }
        roots_.push_back({canvas->sortingOrder, roots_.size(), canvas});
    }
    std::sort(roots_.begin(), roots_.end(), [](const Root& a, const Root& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.at < b.at;
    });
    objects_.clear();
    for (const Root& root : roots_) {
        collect(*root.canvas, root.canvas->gameObject(), true, objects_);
    }
}

}  // namespace engine
}  // namespace ft
