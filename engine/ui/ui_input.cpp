// The interface's share of the pointer: a plug-in that, before each frame's
// components run, gives a press that begins over the topmost interactable
// button or toggle to that element (so no world drag starts), follows it
// while held, and clicks on a release over the same element.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/ui_draw.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace ft {

class UiAccess {
public:
    static void setPressed(Button& b, bool on) { b.pressed_ = on; }
    static void setHighlighted(Button& b, bool on) { b.highlighted_ = on; }
    static void setSelected(Button& b, bool on) { b.selected_ = on; }
};

namespace {

// What the input step works through, kept between frames (see UiPointer).
struct Frame {
    engine::InterfaceOrder order;
    // Each drawn object with its place in the draw order, by object, so the
    // first place of an object is found by a binary search.
    std::vector<std::pair<const GameObject*, std::size_t>> drawIndex;
    std::vector<Button*> buttons;
    std::vector<Component*> elements;  // buttons and toggles on the canvases
};

// Per engine: the press the interface holds, and the button last clicked.
struct UiPointer {
    Ref<Component> holder;  // the Button or Toggle the press began over
    bool holding = false;   // a taken press is down (the holder may be gone since)
    bool takenNow = false;  // taken this frame: while held and on its release frame
    Ref<Button> selected;
    // The pointer moved with nothing held (a mouse hovering). A finger that
    // lifted leaves the pointer where it was, still: that is no hover.
    bool hovering = false;
    Vec2 lastPosition{0.0f, 0.0f};
    Frame frame;
};

bool interactable(const Component& c) {
    if (auto* b = dynamic_cast<const Button*>(&c)) {
        return b->interactable;
    }
    if (auto* t = dynamic_cast<const Toggle*>(&c)) {
        return t->interactable;
    }
    return false;
}

const Ref<Image>& targetOf(const Component& c) {
    if (auto* b = dynamic_cast<const Button*>(&c)) {
        return b->targetGraphic;
    }
    return static_cast<const Toggle&>(c).targetGraphic;
}

// The object whose rectangle a press must be in, or nullptr when the element
// cannot be pressed: its graphic is gone, switched off or no raycast target.
GameObject* hitObjectOf(const Component& c) {
    const Ref<Image>& target = targetOf(c);
    if (target.assigned() && !target.alive()) {
        return nullptr;
    }
    if (const Image* graphic = engine::pressGraphic(target, c)) {
        if (!graphic->raycastTarget || !graphic->isActiveAndEnabled()) {
            return nullptr;
        }
        return &graphic->gameObject();
    }
    return &c.gameObject();
}

bool over(const Component& c, Vec2 point) {
    if (!c.isActiveAndEnabled() || !interactable(c)) {
        return false;
    }
    const GameObject* hit = hitObjectOf(c);
    const RectTransform* rect = hit ? hit->getComponent<RectTransform>() : nullptr;
    return rect && hit->activeInHierarchy() && rect->contains(point);
}

void gather(engine::Engine& e, Frame& f) {
    f.order.update(e);
    f.drawIndex.clear();
    f.buttons.clear();
    f.elements.clear();
    const std::vector<engine::InterfaceObject>& objects = f.order.objects();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        f.drawIndex.emplace_back(objects[i].object, i);
        for (const auto& c : objects[i].object->components()) {
            if (auto* b = dynamic_cast<Button*>(c.get())) {
                f.buttons.push_back(b);
                f.elements.push_back(b);
            } else if (dynamic_cast<Toggle*>(c.get())) {
                f.elements.push_back(c.get());
            }
        }
    }
    std::sort(f.drawIndex.begin(), f.drawIndex.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? std::less<const GameObject*>()(a.first, b.first)
                                  : a.second < b.second;
    });
}

// The first place of `object` in the draw order, or nullptr when it is not drawn.
const std::size_t* drawnAt(const Frame& f, const GameObject* object) {
    auto at = std::lower_bound(f.drawIndex.begin(), f.drawIndex.end(), object,
                               [](const auto& entry, const GameObject* o) {
                                   return std::less<const GameObject*>()(entry.first, o);
                               });
    return at != f.drawIndex.end() && at->first == object ? &at->second : nullptr;
}

// The element a press at `point` goes to: of those it is over, the one whose
// graphic is drawn last (later components of one object win ties).
Component* topmost(const Frame& f, Vec2 point) {
    Component* best = nullptr;
    std::size_t bestIndex = 0;
    for (Component* c : f.elements) {
        if (!over(*c, point)) {
            continue;
        }
        const std::size_t* drawn = drawnAt(f, hitObjectOf(*c));
        if (!drawn) {
            continue;  // its graphic is not on a canvas that draws
        }
        if (!best || *drawn >= bestIndex) {
            best = c;
            bestIndex = *drawn;
        }
    }
    return best;
}

void release(UiPointer& state) {
    if (auto* b = dynamic_cast<Button*>(state.holder.get())) {
        UiAccess::setPressed(*b, false);
    }
    state.holder.reset();
    state.holding = false;
}

void beforeFrame(engine::Engine& e) {
    UiPointer& state = e.service<UiPointer>();
    const Pointer& p = e.input().pointer();
    Frame& f = state.frame;
    gather(e, f);
    state.takenNow = false;

    if (p.pressed) {
        release(state);  // a press whose release never came
        if (Button* old = state.selected.get()) {
            UiAccess::setSelected(*old, false);
        }
        state.selected.reset();
        if (Component* hit = topmost(f, p.position)) {
            state.holder = Ref<Component>(hit);
            state.holding = true;
            e.setPointerTaken(true);
        }
    }
    if (state.holding) {
        state.takenNow = true;
        Component* holder = state.holder.get();
        const bool isOver = holder && over(*holder, p.position);
        auto* button = dynamic_cast<Button*>(holder);
        if (button) {
            UiAccess::setPressed(*button, p.held && isOver);
        }
        if (p.released || !p.held) {
            release(state);
            if (p.released && isOver) {
                if (button) {
                    UiAccess::setSelected(*button, true);
                    state.selected = Ref<Button>(button);
                    button->click();
                } else if (auto* toggle = dynamic_cast<Toggle*>(holder)) {
                    toggle->click();
                }
            }
        }
    }
    // Hovering, with nothing held: only the topmost button under the pointer.
    if (p.held || p.pressed || p.released) {
        state.hovering = false;
    } else if (p.position != state.lastPosition) {
        state.hovering = true;
    }
    state.lastPosition = p.position;
    const Component* hovered = state.hovering ? topmost(f, p.position) : nullptr;
    for (Button* b : f.buttons) {
        UiAccess::setHighlighted(*b, b == hovered);
    }
}

[[maybe_unused]] const bool uiInputPlugin = engine::registerPlugin(
    engine::FrameOrder::InterfaceInput,
    [](engine::Engine& e) { e.addHook(engine::Hook::BeforeFrame, [&e] { beforeFrame(e); }); });

}  // namespace

bool ui::pointerTaken() {
    engine::Engine* e = engine::Engine::currentOrNull();
    return e && e->service<UiPointer>().takenNow;
}

}  // namespace ft
