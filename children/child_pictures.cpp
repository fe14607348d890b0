// The animal pictures' content paths.
#include "children/child_pictures.h"

#include <array>
#include <string_view>

namespace ft::kids {

std::string picturePath(int number) {
    static constexpr std::array<std::string_view, kPictureCount> kAnimals{
        "cat",  "dog",   "rabbit", "bear",  "fox", "owl",
        "frog", "mouse", "lion",   "panda", "pig", "duck"};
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

}  // namespace ft::kids
