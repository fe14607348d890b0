// Stored language number and the screens that follow it. The stored number
// is the player's one language choice: choosing stores it and selects it in
// the language registry, and every screen that starts selects the stored
// number there again, so the localised pictures, the labels and the store
// never disagree, also after a restart.
#include "language/language_screen.h"

#include <exception>
#include <string>

#include "language/language_manager.h"
#include "platform/kind.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "records/settings_keys.h"

namespace ft::language {
namespace {

template <class T>
std::vector<Ref<T>> findAllActive() {
    std::vector<Ref<T>> found;
    for (T* c : scenes::findAll<T>()) {
        found.emplace_back(c);
    }
    return found;
}

// Selects `number` in the registry when it names a language (a damaged store
// may hold any number: the registry then keeps its selection). A localised
// picture that lacks the language is logged and leaves the rest applied.
void selectInRegistry(int number) {
    if (number < static_cast<int>(Language::TH) || number > static_cast<int>(Language::CH)) {
        return;
    }
    try {
        LanguageManager::SetSelectedLanguage(static_cast<Language>(number));
    } catch (const std::exception& e) {
        log::error(std::string("Langugemanager: ") + e.what());
    }
}

}  // namespace

FT_COMPONENT(Langugemanager, "Langugemanager") {
    k.field("LanguageNumber", &Langugemanager::LanguageNumber);
    k.method("Setlanguage", &Langugemanager::Setlanguage);
    k.method("LoadSettingMenu", &Langugemanager::LoadSettingMenu);
    k.method("SelectLanguageNumber", &Langugemanager::SelectLanguageNumber);
}

void Langugemanager::onStart() {
    changeLanguages = findAllActive<ChangeLanguage>();
    loadSettings = findAllActive<records::LoadSetting>();
    selectInRegistry(settings::getInt(records::kCurrentLanguage));
    Setlanguage();
    LoadSettingMenu();
}

void Langugemanager::Setlanguage() {
    changeLanguages = findAllActive<ChangeLanguage>();
    for (const auto& change : changeLanguages) {
        change->SelectLanguage();
    }
}

void Langugemanager::LoadSettingMenu() {
    for (const auto& loader : loadSettings) {
        // Loaders of a scene that has gone since are skipped.
        if (records::LoadSetting* l = loader.get()) {
            l->loadSetting();
        }
    }
}

void Langugemanager::SelectLanguageNumber() {
    settings::setInt(records::kCurrentLanguage, LanguageNumber);
    selectInRegistry(LanguageNumber);
    // The components found at start, not a new search.
    for (const auto& change : changeLanguages) {
        if (ChangeLanguage* c = change.get()) {
            c->SelectLanguage();
        }
    }
}

}  // namespace ft::language
