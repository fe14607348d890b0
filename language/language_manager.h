// The language selected in the running game (not stored), and the registry
// of everything that follows it. One for each engine (platform/service.h),
// made the first time it is used: every engine starts with Thai selected and
// an empty registry, and a second engine in the same process inherits
// nothing from the first.
#pragma once

#include <memory>
#include <vector>

#include "language/language.h"

namespace ft::language {

class LanguageManager {
public:
    // The running engine's; throws std::logic_error when no engine runs.
    static LanguageManager& instance();

    // The language the running game shows; not stored.
    Language selectedLanguage = Language::TH;
    // In registration order; the same entry may appear twice. An entry is
    // shared with what registered it, so it outlives a destroyed image.
    std::vector<std::shared_ptr<ILocalizable>> iLocalizableList;

    static void RegisterILocalizable(std::shared_ptr<ILocalizable> localizable);
    static void ClearEmptyLocalizable();
    static Language GetSelectedLanguage();
    // Stores the selection, then tells every entry in order. An entry that
    // fails (a missing language, an empty entry) ends the walk and its error
    // reaches the caller; the selection stays changed.
    static void SetSelectedLanguage(Language language);
};

}  // namespace ft::language
