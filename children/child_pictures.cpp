// The animal pictures' content paths.
#include "children/child_pictures.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "children/child_name.h"
#include "platform/asset.h"

namespace ft::kids {

// Turns a child's picture number into an animal's sprite and puts it on a button with the name,
// and works out where buttons sit in centred rows.
std::string picturePath(int number) {
    static constexpr std::array<std::string_view, kPictureCount> kAnimals{
        "cat",  "dog",   "rabbit", "bear",  "fox", "owl",
        "frog", "mouse", "lion",   "panda", "pig", "duck"};
    // The remainder of a negative number is negative, hence the second step: -1 gives -1 + 12 =
    // 11, the duck; 12 gives 0, the cat.
    const int wrapped = ((number % kPictureCount) + kPictureCount) % kPictureCount;
    return "art/children/" + std::string(kAnimals[static_cast<std::size_t>(wrapped)]) + ".png";
}

Image& animalOf(GameObject& slot) {
    for (GameObject* child : slot.children()) {
        if (child->name() == "Animal") {
            return child->requireComponent<Image>("animal picture");
        }
    }
    return slot.requireComponent<Image>("slot picture");
}

// Each call appends to kept, so showing a slot again leaves its earlier sprite there too.
Image& showChild(GameObject& slot, const children::Child& child, std::vector<Ref<Sprite>>& kept) {
    kept.push_back(assets::load<Sprite>(picturePath(child.picture)));
    Image& image = animalOf(slot);
    image.setSprite(kept.back());
    showName(slot, child.name);
    return image;
}

float centredInRow(int index, int count, int perRow, float step) {
    const int row = index / perRow;
    // A short last row centres on its own count: index 4 of 5, 3 per row, step 100, has inRow 2
    // and gives (1 - 0.5) * 100 = 50. perRow must not be 0.
    const int inRow = std::min(perRow, count - row * perRow);
    return (static_cast<float>(index % perRow) - static_cast<float>(inRow - 1) / 2) * step;
}

}  // namespace ft::kids
