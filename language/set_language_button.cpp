// Language toggles: switching one on selects its language; switching off does nothing.
#include "language/set_language_button.h"

#include "language/language_manager.h"
#include "platform/kind.h"
#include "platform/log.h"

namespace ft::language {

// Turns a toggle's change event into a language selection. onStart subscribes MyListener, which
// reacts only to true and passes LGNum to SelectLanguage; that logs the name and hands the
// language to the registry, without writing it to the settings.
FT_COMPONENT(SetLanguageButton, "SetLanguageButton") {
    k.field("toggle", &SetLanguageButton::toggle);
    k.field("LGNum", &SetLanguageButton::LGNum);
    k.method("MyListener", &SetLanguageButton::MyListener);
    k.method("SelectLanguage", &SetLanguageButton::SelectLanguage);
}

void SetLanguageButton::onStart() {
    toggle.require("toggle").onValueChanged.addListener(*this, &SetLanguageButton::MyListener);
}

void SetLanguageButton::MyListener(bool value) {
    if (value) {
        SelectLanguage(LGNum);
    }
}

void SetLanguageButton::SelectLanguage(int languageIndex) {
    // No range check: 5 is logged as "5" and still becomes the selection.
    const auto language = static_cast<Language>(languageIndex);
    log::info(languageName(language));
    LanguageManager::SetSelectedLanguage(language);
}

}  // namespace ft::language
