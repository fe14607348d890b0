// The language selected in the running game (not stored), and the registry
// of everything that follows it. One instance for the whole process, made
// the first time it is used; every run starts with Thai selected.
#pragma once

#include <memory>
#include <vector>

#include "language/language.h"

namespace ft::language {

class LanguageManager {
public:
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

    // Forgets the selection and the registry, as at the start of a run.
    static void ResetForNewRun();
};

}  // namespace ft::language
