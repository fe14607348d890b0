// An interface image, sprite or label that shows the stored language.
#pragma once

#include <string>

#include "language/language_object.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace ft::language {

class ChangeLanguage : public Component {
public:
    // The pictures and texts to choose from, by language number.
    Ref<LanguageObject> languageObject;
    // Empty for a plain label; otherwise the stored key whose value decides
    // whether the label shows its text (the take-turn games rows).
    std::string key;

    void SelectLanguage();
};

}  // namespace ft::language
