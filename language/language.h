// The interface languages and what follows the selected one.
#pragma once

#include <string>

namespace ft::language {

enum class Language : int { TH = 0, EN = 1, CH = 2 };

// "TH", "EN", "CH", or the number for a value outside the three.
std::string languageName(Language language);

// Something whose look follows the selected language.
class ILocalizable {
public:
    virtual ~ILocalizable() = default;
    virtual void SetLanguage(Language language) = 0;
};

}  // namespace ft::language
