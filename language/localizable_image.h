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
    int language = 0;    // a Language value
    Ref<Sprite> sprite;  // shown while that language is selected
};

class LocalizableImage : public Image {
public:
    // The sprite of each language; the last tuple of a language decides.
    std::vector<LanguageToSpriteTuple> languageToSpriteTupleArray;

    // Registers with the language registry, then shows the selected language.
    void onStart() override;
    // Shows the sprite of the last tuple for `language`; throws when that
    // tuple has no sprite or no tuple matches, and changes nothing then.
    void SetLanguage(Language language);

private:
    class Entry;
    std::shared_ptr<Entry> entry_;  // the registry's handle on this image; outlives it
};

}  // namespace ft::language
