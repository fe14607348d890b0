// Localised pictures. The registry holds an entry shared with the image: it
// keeps a copy of the image's table, so an image whose scene is gone still
// answers (including its error) without the gone image being touched.
#include "language/localizable_image.h"

#include <stdexcept>

#include "language/language_manager.h"
#include "platform/kind.h"

namespace ft::language {

class LocalizableImage::Entry final : public ILocalizable {
public:
    explicit Entry(LocalizableImage& owner) : image(owner) {}

    void SetLanguage(Language language) override {
        Ref<Sprite> candidate;
        for (const LanguageToSpriteTuple& tuple : tuples) {
            if (tuple.language == static_cast<int>(language)) {
                candidate = tuple.sprite;  // the last matching tuple decides
            }
        }
        if (!candidate) {
            throw std::runtime_error("LocalizableImage::SetLanguage() - Given language not found.");
        }
        if (LocalizableImage* shown = image.get()) {
            shown->setSprite(candidate);
        }
    }

    Ref<LocalizableImage> image;
    std::vector<LanguageToSpriteTuple> tuples;
};

FT_COMPONENT(LocalizableImage, "LocalizableImage") {
    imageFields(k);
    k.records(
        "languageToSpriteTupleArray", &LocalizableImage::languageToSpriteTupleArray,
        +[](RecordBuilder<LanguageToSpriteTuple>& r) {
            r.field("language", &LanguageToSpriteTuple::language);
            r.field("sprite", &LanguageToSpriteTuple::sprite);
        });
}

void LocalizableImage::onStart() {
    if (!entry_) {
        entry_ = std::make_shared<Entry>(*this);
    }
    entry_->tuples = languageToSpriteTupleArray;
    LanguageManager::RegisterILocalizable(entry_);
    SetLanguage(LanguageManager::GetSelectedLanguage());
}

void LocalizableImage::SetLanguage(Language language) {
    if (!entry_) {
        entry_ = std::make_shared<Entry>(*this);
    }
    entry_->tuples = languageToSpriteTupleArray;
    entry_->SetLanguage(language);
}

}  // namespace ft::language
