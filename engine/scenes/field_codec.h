// Field values in JSON, both ways: scene files set them, scene dumps show them.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/kind_registry.h"
#include "platform/kind.h"

namespace ft::engine {

// A value that does not fit its field; the message says what was expected.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An asset of a kind a scene can start without (a sound or video clip,
// AssetKind::optional) that cannot be read: the field is left empty.
class OptionalAssetError : public FieldError {
public:
    using FieldError::FieldError;
};

// Resolves what a reference in a scene file names: an object path for object
// and component references, a content path for assets.
struct RefResolver {
    std::function<GameObject*(const std::string& path)> object;
    std::function<Asset&(const AssetKind& kind, const std::string& path)> asset;
};

// Sets `field` of its owner (fieldOwner(component), or a record) from
// `value`. Throws FieldError.
void readField(const FieldInfo& field, void* owner, const nlohmann::json& value,
               const RefResolver& resolve);

// Parses a method argument given in a scene (event bindings). Throws FieldError.
MethodArg readArgument(const MethodInfo& method, const nlohmann::json& value,
                       const RefResolver& resolve);

nlohmann::json writeField(const FieldInfo& field, void* owner);
nlohmann::json writeColor(const Color& c);
nlohmann::json writeVec3(Vec3 v);

// The name a field type has in messages and docs ("float", "list of object references").
std::string fieldTypeName(const FieldInfo& field);

}  // namespace ft::engine
