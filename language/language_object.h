// Per-language pictures, pressed-button pictures and texts, indexed by the
// stored language number (0 Thai, 1 English, 2 Chinese). A content file
// ("*.language.json"):
//   {"ImageLanguage": ["art/flag-th.sprite.json", ...],
//    "PressImage": [...], "Text": ["ไทย", "English", "中文"]}
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/data_asset.h"
#include "platform/texture.h"

namespace ft::language {

class LanguageObject : public Asset {
public:
    static constexpr const char* kAssetKind = "LanguageObject";  // as content files name it
    static void describeFields(RecordBuilder<LanguageObject>& k) {
        k.field("ImageLanguage", &LanguageObject::ImageLanguage);
        k.field("PressImage", &LanguageObject::PressImage);
        k.field("Text", &LanguageObject::Text);
    }
    static std::unique_ptr<LanguageObject> loadFile(const std::filesystem::path& file) {
        return loadDataAsset<LanguageObject>(file);
    }

    // Indexed by the stored language number:
    std::vector<Ref<Sprite>> ImageLanguage;  // the picture shown
    std::vector<Ref<Sprite>> PressImage;     // a button's picture while pressed
    std::vector<std::string> Text;           // a label's text
};

}  // namespace ft::language
