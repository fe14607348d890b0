// The opaque and switched-on tests of the colouring and matching stages.
#include "colouring/sprite_checks.h"

#include <string>

namespace ft::colouring {
namespace {

// Walks the list in order and stops at the first renderer that fails the test, so later entries
// are not looked up that time. The entry's name, such as sprites[2], is built before require so
// that a missing reference can be reported by its position.
template <class Test>
bool every(const std::vector<Ref<SpriteRenderer>>& sprites, const char* field, Test test) {
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const std::string name = std::string(field) + "[" + std::to_string(i) + "]";
        if (!test(sprites[i].require(name))) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool allOpaque(const std::vector<Ref<SpriteRenderer>>& sprites, const char* field) {
    return every(sprites, field, [](const SpriteRenderer& s) { return s.color.a >= 1.0f; });
}

bool allEnabled(const std::vector<Ref<SpriteRenderer>>& sprites, const char* field) {
    return every(sprites, field, [](const SpriteRenderer& s) { return s.enabled(); });
}

}  // namespace ft::colouring
