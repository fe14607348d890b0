// The picker's layout and choice.
#include "children/who_is_playing.h"

#include <algorithm>

#include "children/child_pictures.h"
#include "platform/asset.h"
#include "platform/children.h"
#include "platform/kind.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ft::kids {

FT_COMPONENT(WhoIsPlaying, "WhoIsPlaying") {
    k.field("slots", &WhoIsPlaying::slots);
    k.field("nextScene", &WhoIsPlaying::nextScene);
    k.field("spacing", &WhoIsPlaying::spacing);
    k.method("Choose", &WhoIsPlaying::Choose);
    k.method("KeepCurrent", &WhoIsPlaying::KeepCurrent);
}

namespace {

// Columns for `count` pictures: one row up to four, then rows of at most
// four, as even as they go (5 gives 3 + 2, 9 gives 4 + 4 + 1... 3 + 3 + 3).
int columnsFor(int count) {
    if (count <= 4) {
        return std::max(count, 1);
    }
    const int rows = (count + 3) / 4;
    return (count + rows - 1) / rows;
}

}  // namespace

void WhoIsPlaying::onStart() {
    const std::vector<children::Child> all = children::all();
    const int count = static_cast<int>(std::min(all.size(), slots.size()));
    const int columns = columnsFor(count);
    const int rows = (count + columns - 1) / std::max(columns, 1);
    ids_.clear();
    pictures_.clear();
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        GameObject& slot = slots[static_cast<std::size_t>(i)].require("slots");
        if (i >= count) {
            slot.setActive(false);
            continue;
        }
        const children::Child& child = all[static_cast<std::size_t>(i)];
        ids_.push_back(child.id);
        const int row = i / columns;
        const int inRow = std::min(columns, count - row * columns);
        const float x =
            (static_cast<float>(i % columns) - static_cast<float>(inRow - 1) / 2) * spacing;
        const float y = (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * spacing;
        slot.requireComponent<RectTransform>("slot rectangle").anchoredPosition = {x, y};
        pictures_.push_back(assets::load<Sprite>(picturePath(child.picture)));
        slot.requireComponent<Image>("slot picture").setSprite(pictures_.back());
        slot.setActive(true);
    }
}

void WhoIsPlaying::Choose(int slot) {
    if (slot < 0 || slot >= static_cast<int>(ids_.size())) {
        return;
    }
    children::choose(ids_[static_cast<std::size_t>(slot)]);
    scenes::load(nextScene);
}

void WhoIsPlaying::KeepCurrent() {
    children::choose(children::current());
}

}  // namespace ft::kids
