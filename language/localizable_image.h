// An interface image that shows one sprite per language.
#pragma once

#include <memory>
#include <vector>

#include "language/language.h"
#include "platform/ref.h"
#include "platform/texture.h"
#include "platform/ui.h"

namespace ft::language {

struct LanguageToSpriteTuple {
    int language = 0;  // a Language value
    Ref<Sprite> sprite;
};

class LocalizableImage : public Image {
public:
    std::vector<LanguageToSpriteTuple> languageToSpriteTupleArray;

    // Registers with the language registry, then shows the selected language.
    void onStart() override;
    // Shows the sprite of the last tuple for `language`; throws when that
    // tuple has no sprite or no tuple matches, and changes nothing then.
    void SetLanguage(Language language);

private:
    class Entry;
    std::shared_ptr<Entry> entry_;
};

}  // namespace ft::language
