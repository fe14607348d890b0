// The menu's picture of the current child.
#include "children/child_badge.h"

#include <algorithm>

#include "children/child_pictures.h"
#include "platform/asset.h"
#include "platform/children.h"
#include "platform/kind.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ft::kids {

// Settles once, at start, whether to hide the badge, leave for the picker scene or show the
// current child's animal; ShowPicker, registered by name, loads the same scene on demand.
FT_COMPONENT(ChildBadge, "ChildBadge") {
    k.field("pickerScene", &ChildBadge::pickerScene);
    k.method("ShowPicker", &ChildBadge::ShowPicker);
}

void ChildBadge::onStart() {
    const std::vector<children::Child> all = children::all();
    // Tested before chosenThisRun, so a lone child or an empty list is not sent to the picker.
    if (all.size() < 2) {
        gameObject().setActive(false);
        return;
    }
    if (!children::chosenThisRun()) {
        scenes::load(pickerScene);
        return;
    }
    const int current = children::current();
    const auto it = std::find_if(all.begin(), all.end(),
                                 [current](const children::Child& c) { return c.id == current; });
    // A current id that matches no child falls back to picture 0, the cat.
    picture_ = assets::load<Sprite>(picturePath(it != all.end() ? it->picture : 0));
    gameObject().requireComponent<Image>("badge picture").setSprite(picture_);
}

void ChildBadge::ShowPicker() {
    scenes::load(pickerScene);
}

}  // namespace ft::kids
