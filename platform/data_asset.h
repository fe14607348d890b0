// Data assets: small content files (JSON) whose fields are described like a
// component's, for tables that several scenes share.
//
//   class LanguageObject : public Asset {
//   public:
//       static constexpr const char* kAssetKind = "LanguageObject";
//       static void describeFields(RecordBuilder<LanguageObject>& k) { k.field("Text",
//       &LanguageObject::Text); } static std::unique_ptr<LanguageObject> loadFile(const
//       std::filesystem::path& f) {
//           return loadDataAsset<LanguageObject>(f);
//       }
//       std::vector<std::string> Text;
//   };
//
// The file is one JSON object of field values, in the same forms as scene
// fields (docs/scenes.md); asset references are content paths, object and
// component references are not allowed.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/kind.h"

namespace ft {

// Sets `owner`'s fields from the file; throws AssetError naming the file and
// the field for a file that is not valid.
void readDataFile(const std::filesystem::path& file, const detail::FieldList& fields, void* owner);

template <class T>
std::unique_ptr<T> loadDataAsset(const std::filesystem::path& file) {
    RecordBuilder<T> builder;
    T::describeFields(builder);
    auto asset = std::make_unique<T>();
    readDataFile(file, *builder.fields, asset.get());
    return asset;
}

}  // namespace ft
