// The language registry of the running engine.
#include "language/language_manager.h"

#include <algorithm>
#include <stdexcept>

#include "platform/service.h"

namespace ft::language {

// Keeps the selected language and its followers in one object that the static methods reach
// through instance(). Registering only appends, so a newcomer must apply GetSelectedLanguage
// itself, as LocalizableImage::onStart does. SetSelectedLanguage passes later changes on to the
// list.
std::string languageName(Language language) {
    switch (language) {
        case Language::TH:
            return "TH";
        case Language::EN:
            return "EN";
        case Language::CH:
            return "CH";
    }
    return std::to_string(static_cast<int>(language));
}

LanguageManager& LanguageManager::instance() {
    return service<LanguageManager>();
}

void LanguageManager::RegisterILocalizable(std::shared_ptr<ILocalizable> localizable) {
    instance().iLocalizableList.push_back(std::move(localizable));
}

void LanguageManager::ClearEmptyLocalizable() {
    auto& list = instance().iLocalizableList;
    // Kept entries stay in registration order: {a, null, b} becomes {a, b}.
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

Language LanguageManager::GetSelectedLanguage() {
    return instance().selectedLanguage;
}

void LanguageManager::SetSelectedLanguage(Language language) {
    LanguageManager& manager = instance();
    // Stored before the walk, so an entry registered during it, which the copy lacks, can already
    // read the new language.
    manager.selectedLanguage = language;
    // A copy: an entry may register more while it switches.
    const auto entries = manager.iLocalizableList;
    for (const auto& entry : entries) {
        if (!entry) {
            throw std::runtime_error(
                "LanguageManager::SetSelectedLanguage() - An empty entry in the registry.");
        }
        entry->SetLanguage(language);
    }
}

}  // namespace ft::language
