// A toggle that selects a language in the running game when switched on.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui.h"

namespace ft::language {

class SetLanguageButton : public Component {
public:
    Ref<Toggle> toggle;  // switching it on selects LGNum
    int LGNum = 0;       // a Language value

    void onStart() override;
    void MyListener(bool value);
    void SelectLanguage(int languageIndex);
};

}  // namespace ft::language
