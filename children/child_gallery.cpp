// Showing the kept pictures.
#include "children/child_gallery.h"

#include "platform/kind.h"
#include "platform/object.h"
#include "platform/pictures.h"

namespace ft::kids {

// Fills the slots once at start, pairing names and slots by index, and holds the textures and
// sprites it makes in its own members.
FT_COMPONENT(ChildGallery, "ChildGallery") {
    k.field("names", &ChildGallery::names);
    k.field("slots", &ChildGallery::slots);
}

void ChildGallery::onStart() {
    Scene& scene = gameObject().scene();
    // The shorter list ends the pairing: with 5 names and 3 slots, the last 2 names are not shown.
    for (std::size_t i = 0; i < slots.size() && i < names.size(); ++i) {
        Image& slot = slots[i].require("slots");
        Ref<Texture> kept =
            pictures::has(names[i]) ? pictures::load(scene, names[i]) : Ref<Texture>();
        // Also taken when has finds the picture but load gives an empty reference.
        if (!kept) {
            slot.setColor({1.0f, 1.0f, 1.0f, 0.25f});
            continue;
        }
        const Rect all{0.0f, 0.0f, static_cast<float>(kept->width()),
                       static_cast<float>(kept->height())};
        sprites_.push_back(Sprite::create(scene, kept, all, {0.5f, 0.5f}, 100.0f));
        textures_.push_back(kept);
        slot.setSprite(sprites_.back());
        slot.setColor({1.0f, 1.0f, 1.0f, 1.0f});
    }
}

}  // namespace ft::kids
