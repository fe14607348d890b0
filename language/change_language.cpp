// Applies the stored language number to an image (and its button), a sprite
// renderer and a label, each where the object has one.
#include "language/change_language.h"

#include <string_view>

#include "platform/kind.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/settings.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "records/settings_keys.h"

namespace ft::language {
namespace {

// Shows the stored language on whichever of image, button, sprite renderer and label the object
// carries. SelectLanguage reads the number once and uses it as an index into the lists of the
// LanguageObject; entry turns an index outside a list into nullptr, so pictures without an entry
// stay as they are. The label also depends on the string stored under key, which isGamesText
// compares with the known forms.
bool isGamesText(const std::string& value) {
    for (std::string_view form : records::kGamesForms) {
        if (value == form) {
            return true;
        }
    }
    return false;
}

// Entry n of `list`, or nullptr when n is no index of it (negative included).
template <class T>
const T* entry(const std::vector<T>& list, int n) {
    if (n < 0 || static_cast<std::size_t>(n) >= list.size()) {
        return nullptr;
    }
    // Points into the list itself, so it is valid only while that list is not resized.
    return &list[static_cast<std::size_t>(n)];
}

}  // namespace

FT_COMPONENT(ChangeLanguage, "ChangeLanguage") {
    k.field("languageObject", &ChangeLanguage::languageObject);
    k.field("key", &ChangeLanguage::key);
    k.method("SelectLanguage", &ChangeLanguage::SelectLanguage);
}

void ChangeLanguage::SelectLanguage() {
    const int n = settings::getInt(records::kCurrentLanguage);
    const LanguageObject& data = languageObject.require("languageObject");
    GameObject& object = gameObject();

    if (Image* image = object.getComponent<Image>()) {
        if (const Ref<Sprite>* sprite = entry(data.ImageLanguage, n)) {
            image->setSprite(*sprite);
            if (Button* button = object.getComponent<Button>()) {
                // Reached only when the normal picture exists. With three ImageLanguage entries
                // and two in PressImage, n = 2 changes the image, logs the error and leaves the
                // button's pictures alone.
                if (const Ref<Sprite>* pressed = entry(data.PressImage, n)) {
                    button->setStateSprites({}, *pressed, {}, {});
                } else {
                    log::error(describe() + ": " + data.describe() +
                               " has no pressed picture for language " + std::to_string(n) +
                               "; the button keeps its pictures");
                }
            }
        }
    }
    if (auto* renderer = object.getComponent<SpriteRenderer>()) {
        if (const Ref<Sprite>* sprite = entry(data.ImageLanguage, n)) {
            renderer->sprite = *sprite;
        }
    }
    if (Text* label = object.getComponent<Text>()) {
        const std::string stored = settings::getString(key);
        bool blank = true;
        // A recognised form shows Text[n] and ends here; any other stored value blanks the label
        // to a single space below.
        if (isGamesText(stored)) {
            if (const std::string* text = entry(data.Text, n)) {
                label->setText(*text);
                return;
            }
            blank = false;  // no text for n: the label stays as it was
        }
        if (blank) {
            label->setText(" ");
        }
        // Runs after the blanking, so a plain label ends with its text even though it was just set
        // to a space.
        if (key.empty()) {
            if (const std::string* text = entry(data.Text, n)) {
                label->setText(*text);
            }
        }
    }
}

}  // namespace ft::language
