// The picker's layout and choice.
#include "children/who_is_playing.h"

#include <algorithm>

#include "children/child_name.h"
#include "children/child_pictures.h"
#include "platform/asset.h"
#include "platform/children.h"
#include "platform/kind.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace ft::kids {

// Lays out the picker once at start, then acts on its controls. onStart pairs children with slots
// in order, works out a grid, and places, sizes and shows each used slot. It stores the shown
// children's ids in ids_ at their slots' indexes, so Choose can turn a slot number back into a
// child; until onStart has run, Choose finds none.
FT_COMPONENT(WhoIsPlaying, "WhoIsPlaying") {
    k.field("slots", &WhoIsPlaying::slots);
    k.field("nextScene", &WhoIsPlaying::nextScene);
    k.field("spacing", &WhoIsPlaying::spacing);
    k.field("height", &WhoIsPlaying::height);
    k.field("middle", &WhoIsPlaying::middle);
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
    // Rounds up so a part-filled last row counts: 5 children in 3 columns make 2 rows, and no
    // children make 0.
    const int rows = (count + columns - 1) / std::max(columns, 1);
    ids_.clear();
    pictures_.clear();
    // The pictures' size as the scene gives it, and the rows shrunk to fit.
    Vec2 picture{0.0f, 0.0f};
    if (!slots.empty()) {
        picture = slots.front()
                      .require("slots")
                      .requireComponent<RectTransform>("slot rectangle")
                      .sizeDelta;
    }
    float step = spacing;
    const float tall = static_cast<float>(rows - 1) * spacing + picture.y;
    // One factor shrinks step and picture alike, so the total lands on height: 3 rows at spacing
    // 230 with pictures 200 tall take 660; a height of 330 halves them to 115 and 100.
    if (height > 0.0f && rows > 0 && tall > height) {
        const float shrink = height / tall;
        step *= shrink;
        picture = picture * shrink;
    }
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        GameObject& slot = slots[static_cast<std::size_t>(i)].require("slots");
        if (i >= count) {
            slot.setActive(false);
            continue;
        }
        const children::Child& child = all[static_cast<std::size_t>(i)];
        ids_.push_back(child.id);
        const int row = i / columns;
        const float x = centredInRow(i, count, columns, step);
        // Row 0 is the top one: two rows 230 apart lie at middle + 115 and middle - 115.
        const float y =
            middle + (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * step;
        auto& rect = slot.requireComponent<RectTransform>("slot rectangle");
        rect.anchoredPosition = {x, y};
        rect.sizeDelta = picture;
        showChild(slot, child, pictures_);
        slot.setActive(true);
    }
}

void WhoIsPlaying::Choose(int slot) {
    // Bounded by ids_, not slots, because a slot without a child has no id.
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
