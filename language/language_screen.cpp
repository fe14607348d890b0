// Stored language number and the screens that follow it.
#include "language/language_screen.h"

#include "platform/kind.h"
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
    // The components found at start, not a new search.
    for (const auto& change : changeLanguages) {
        if (ChangeLanguage* c = change.get()) {
            c->SelectLanguage();
        }
    }
}

}  // namespace ft::language
