// Applying the stored language to a part of a screen shown late.
#include "records/shown_language.h"

#include "platform/component.h"

namespace ft::records {

// The labels are the language folder's, which sits above records in the
// order of game folders (docs/engine.md): each is told through the method it
// publishes, as a scene event tells it.
void applyStoredLanguage(const GameObject& object) {
    for (const auto& component : object.components()) {
        if (component->kindName() == "ChangeLanguage") {
            component->callMethod("SelectLanguage");
        }
    }
    for (const GameObject* child : object.children()) {
        applyStoredLanguage(*child);
    }
}

}  // namespace ft::records
