// Toggles and toggle groups.
#include <vector>

#include "platform/kind.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ft {

FT_COMPONENT(ToggleGroup, "ToggleGroup") {
    k.field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

FT_COMPONENT(Toggle, "Toggle") {
    k.field("isOn", &Toggle::isOn);
    k.field("interactable", &Toggle::interactable);
    k.field("group", &Toggle::group);
    k.field("graphic", &Toggle::graphic);
    k.field("targetGraphic", &Toggle::targetGraphic);
    k.field("onValueChanged", &Toggle::onValueChanged);
    k.method("SetIsOn", &Toggle::setIsOn);
    k.method("Click", &Toggle::click);
}

namespace {

// The group of a toggle; a group that was set and is gone is reported and
// the toggle acts on its own.
ToggleGroup* groupOf(const Toggle& t) {
    if (t.group.assigned() && !t.group.alive()) {
        log::error(t.gameObject().describe() + ": the toggle's group is gone; it acts alone");
    }
    return t.group.get();
}

// The other active, enabled toggles of `group`, in scene order.
std::vector<Toggle*> othersIn(const ToggleGroup& group, const Toggle& self) {
    std::vector<Toggle*> out;
    for (Toggle* t : scenes::findAll<Toggle>()) {
        if (t != &self && t->isActiveAndEnabled() && t->group.get() == &group) {
            out.push_back(t);
        }
    }
    return out;
}

}  // namespace

void Toggle::setIsOn(bool on) {
    if (on == isOn) {
        return;
    }
    ToggleGroup* g = groupOf(*this);
    std::vector<Toggle*> switchedOff;
    if (g && isActiveAndEnabled()) {
        const std::vector<Toggle*> others = othersIn(*g, *this);
        if (on) {
            for (Toggle* t : others) {
                if (t->isOn) {
                    switchedOff.push_back(t);
                }
            }
        } else if (!g->allowSwitchOff) {
            bool anotherOn = false;
            for (const Toggle* t : others) {
                anotherOn = anotherOn || t->isOn;
            }
            if (!anotherOn) {
                return;  // the last one on stays on
            }
        }
    }
    // Every value is settled before any handler runs, so handlers see the
    // group as it now is.
    isOn = on;
    std::vector<Ref<Toggle>> changed;
    for (Toggle* t : switchedOff) {
        t->isOn = false;
        changed.emplace_back(t);
    }
    onValueChanged.raise(on);
    for (const Ref<Toggle>& t : changed) {
        if (Toggle* still = t.get()) {
            still->onValueChanged.raise(false);
        }
    }
}

void Toggle::click() {
    if (!interactable || !isActiveAndEnabled()) {
        return;
    }
    setIsOn(!isOn);
}

void Toggle::onStart() {
    if (!targetGraphic.assigned()) {
        if (Image* own = gameObject().getComponent<Image>()) {
            targetGraphic = Ref<Image>(own);
        }
    }
}

}  // namespace ft
