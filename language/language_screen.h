// The language selection screen: applies the stored language and sound
// switches when the screen starts, and stores a new language number when a
// control bound to SelectLanguageNumber is pressed. The stored number is the
// one choice: starting a screen and choosing both select it in the language
// registry too. The class is Langugemanager, as the scenes spell it.
#pragma once

#include <vector>

#include "language/change_language.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "records/sound_switches.h"

namespace ft::language {

class Langugemanager : public Component {
public:
    // Stored by SelectLanguageNumber (a Language value).
    int LanguageNumber = 0;

    void onStart() override;
    void Setlanguage();
    void LoadSettingMenu();
    void SelectLanguageNumber();

private:
    // What follows the language and the sound switches: the active ones
    // found when the screen starts.
    std::vector<Ref<ChangeLanguage>> changeLanguages;
    std::vector<Ref<records::LoadSetting>> loadSettings;
};

}  // namespace ft::language
