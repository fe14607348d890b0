// Reading data assets with the scene files' field codecs.
#include "platform/data_asset.h"

#include <nlohmann/json.hpp>

#include "engine/core/excerpt.h"
#include "engine/core/file_io.h"
#include "engine/core/kind_registry.h"
#include "engine/scenes/field_codec.h"
#include "engine/scenes/json_text.h"
#include "platform/asset.h"

namespace ft {

// Fills an object's fields from a JSON data file. The text is read under a size limit and parsed,
// then each key is matched against the object's own field list and its value is decoded by
// readField straight into the owner. Failures in reading, parsing and decoding are rethrown as
// AssetError with the file's path in front. Fields are written one at a time, so an error partway
// leaves earlier ones already changed, and fields the file omits keep the values they had.
void readDataFile(const std::filesystem::path& file, const detail::FieldList& fields, void* owner) {
    nlohmann::json doc;
    try {
        doc = engine::parseJsonText(engine::readBoundedFile(file, engine::kMaxJsonFileBytes));
    } catch (const engine::FileError& e) {
        throw AssetError("cannot read " + engine::excerptPath(file.string()) + ": " + e.what());
    } catch (const engine::JsonTextError& e) {
        throw AssetError(engine::excerptPath(file.string()) + " " + e.what());
    }
    if (!doc.is_object()) {
        throw AssetError(engine::excerptPath(file.string()) +
                         " must hold a JSON object of field values");
    }
    engine::RefResolver resolve;
    // A data file has no scene, so a path finds no object. The type check below sees only
    // top-level fields; an object path inside a record gets as far as readRef and is refused there
    // as missing.
    resolve.object = [](const std::string&) -> GameObject* { return nullptr; };
    resolve.asset = [](const AssetKind& kind, const std::string& path) -> Asset& {
        return assets::loadAny(kind, path);
    };
    for (const auto& [key, value] : doc.items()) {
        const FieldInfo* field = nullptr;
        for (const FieldInfo& f : fields.own()) {
            if (f.name == key) {
                field = &f;
            }
        }
        if (!field) {
            throw AssetError(engine::excerptPath(file.string()) + ": unknown field \"" +
                             engine::excerpt(key) + "\"");
        }
        if (field->type == FieldType::ObjectRef || field->type == FieldType::ComponentRef ||
            field->type == FieldType::Event) {
            throw AssetError(engine::excerptPath(file.string()) + ": field \"" +
                             engine::excerpt(key) +
                             "\" refers to scene objects, which a data file cannot");
        }
        try {
            engine::readField(*field, owner, value, resolve);
        } catch (const engine::FieldError& e) {
            throw AssetError(engine::excerptPath(file.string()) + ": field \"" +
                             engine::excerpt(key) + "\": expected " +
                             engine::fieldTypeName(*field) + ": " + e.what());
        }
    }
}

}  // namespace ft
