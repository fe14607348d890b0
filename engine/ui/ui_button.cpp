// Buttons: clicks, and the state sprites they show on their target graphic.
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/ui/ui_draw.h"
#include "platform/kind.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ft {

FT_COMPONENT(Button, "Button") {
    k.field("targetGraphic", &Button::targetGraphic);
    k.field("interactable", &Button::interactable);
    k.field("highlightedSprite", &Button::highlightedSprite);
    k.field("pressedSprite", &Button::pressedSprite);
    k.field("selectedSprite", &Button::selectedSprite);
    k.field("disabledSprite", &Button::disabledSprite);
    k.field("onClick", &Button::onClick);
    k.method("Click", &Button::click);
}

// A sprite left unassigned here makes stateSprite() return an empty reference for that state, so
// the graphic keeps its own sprite.
void Button::setStateSprites(Ref<Sprite> highlighted, Ref<Sprite> pressed, Ref<Sprite> selected,
                             Ref<Sprite> disabled) {
    highlightedSprite = std::move(highlighted);
    pressedSprite = std::move(pressed);
    selectedSprite = std::move(selected);
    disabledSprite = std::move(disabled);
}

// The interface input calls this after a release over the button, having checked the same
// conditions in over(); the test here covers callers that come another way, such as the registered
// "Click" method.
void Button::click() {
    if (!interactable || !isActiveAndEnabled()) {
        return;
    }
    onClick.raise();
}

void Button::onStart() {
    // Only an unassigned target is filled in. One that was assigned and is gone stays as it is, as
    // in pressGraphic().
    if (!targetGraphic.assigned()) {
        if (Image* own = gameObject().getComponent<Image>()) {
            targetGraphic = Ref<Image>(own);
        }
    }
}

// The first state that holds decides, and a missing sprite does not fall through to the next
// state: a button both pressed and highlighted, with only highlightedSprite assigned, returns an
// empty reference.
Ref<Sprite> Button::stateSprite() const {
    const Ref<Sprite>* chosen = nullptr;
    if (!interactable) {
        chosen = &disabledSprite;
    } else if (pressed_) {
        chosen = &pressedSprite;
    } else if (highlighted_) {
        chosen = &highlightedSprite;
    } else if (selected_) {
        chosen = &selectedSprite;
    }
    if (!chosen || !chosen->assigned()) {
        return {};
    }
    // Returning a dead reference would make drawImage() throw at require() and leave the image
    // out. The flag is per button, so a second sprite that goes is not logged.
    if (!chosen->alive()) {
        if (!reportedGoneSprite_) {
            reportedGoneSprite_ = true;
            log::error(gameObject().describe() +
                       ": a state sprite of the button is gone; its graphic shows its own sprite");
        }
        return {};
    }
    return *chosen;
}

namespace engine {
namespace {

bool isButton(const Component& c) {
    return dynamic_cast<const Button*>(&c) != nullptr;
}

bool isToggle(const Component& c) {
    return dynamic_cast<const Toggle*>(&c) != nullptr;
}

// The active, enabled components `match` takes, in scene order, straight
// from the world's kept list: images are asked about every drawn frame, and
// a list made per question would allocate each time.
template <class T, class Fn>
void forEachActive(ComponentMatch match, Fn&& fn) {
    // `fn` returns true to go on and false to stop. The static_cast is unchecked, so `match` must
    // accept only components that are a T.
    for (Component* c : Engine::current().world().kept(match)) {
        if (c->isActiveAndEnabled() && !c->gameObject().destroyPending() &&
            !fn(static_cast<T&>(*c))) {
            return;
        }
    }
}

}  // namespace

Image* pressGraphic(const Ref<Image>& targetGraphic, const Component& owner) {
    if (targetGraphic.assigned()) {
        // nullptr when the assigned graphic is gone: the Image on the owner's object does not
        // stand in for it.
        return targetGraphic.get();
    }
    return owner.gameObject().getComponent<Image>();
}

Ref<Sprite> shownSprite(const Image& image) {
    Ref<Sprite> shown = image.sprite;
    // The first button that targets the image decides.
    forEachActive<Button>(&isButton, [&](Button& b) {
        if (pressGraphic(b.targetGraphic, b) != &image) {
            return true;
        }
        if (Ref<Sprite> state = b.stateSprite()) {
            shown = state;
        }
        // Stops even when this button gave no sprite, so later buttons sharing the image have no
        // say.
        return false;
    });
    return shown;
}

bool imageShown(const Image& image) {
    bool shown = true;
    forEachActive<Toggle>(&isToggle, [&](Toggle& t) {
        // One toggle that is off is enough to hide the image, and returning `shown` ends the
        // search there. A graphic that is unset or gone matches no image.
        shown = t.isOn || t.graphic.get() != &image;
        return shown;
    });
    return shown;
}

}  // namespace engine
}  // namespace ft
