// Building a scene from its JSON file. The whole file is checked while it is
// built; the first fault refuses it with one message naming where it is.
#include "engine/core/scene_file.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/asset_cache.h"
#include "engine/core/field_codec.h"
#include "platform/kind.h"

namespace ft::engine {
namespace {

using nlohmann::json;

struct Where {
    std::string file;
    std::string object;
    std::string component;
    std::string field;

    [[noreturn]] void fail(const std::string& what) const {
        std::string line = "scene file " + file;
        if (!object.empty()) {
            line += ": object \"" + object + "\"";
        }
        if (!component.empty()) {
            line += ", component \"" + component + "\"";
        }
        if (!field.empty()) {
            line += ", field \"" + field + "\"";
        }
        throw SceneFileError(line + ": " + what);
    }
};

struct PendingField {
    Component* component;
    const FieldInfo* field;
    const json* value;
    Where where;
};

bool isReference(FieldType t) {
    return t == FieldType::ObjectRef || t == FieldType::ComponentRef || t == FieldType::AssetRef ||
           t == FieldType::Event || t == FieldType::Record;
}

Vec3 readPoint(const json& v, const Where& where, const char* what) {
    if (!v.is_array() || v.size() != 3) {
        where.fail(std::string(what) + " must be [x, y, z], got " + v.dump());
    }
    float xyz[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const double d = v[i].is_number() ? v[i].get<double>() : std::nan("");
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
            where.fail(std::string(what) + " must be [x, y, z] of numbers that fit a float, got " +
                       v.dump());
        }
        xyz[i] = static_cast<float>(d);
    }
    return {xyz[0], xyz[1], xyz[2]};
}

}  // namespace

std::unique_ptr<Scene> readSceneText(std::string_view text, std::string_view source,
                                     std::string sceneName, AssetCache& assets,
                                     std::atomic<float>* progress) {
    auto report = [progress](float p) {
        if (progress) {
            progress->store(p);
        }
    };
    Where top{std::string(source), {}, {}, {}};
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        // Syntax errors, and numbers too large for any double.
        top.fail(std::string("is not valid JSON: ") + e.what());
    }
    report(0.3f);
    if (!doc.is_object()) {
        top.fail("must hold a JSON object with an \"objects\" list");
    }
    for (const auto& [key, value] : doc.items()) {
        if (key != "objects" && key != "version") {
            top.fail("unknown top-level entry \"" + key + "\"");
        }
    }
    if (doc.contains("version") && doc["version"] != 1) {
        top.fail("version must be 1");
    }
    if (!doc.contains("objects") || !doc["objects"].is_array()) {
        top.fail("must have an \"objects\" list");
    }

    auto scene = std::make_unique<Scene>(std::move(sceneName));
    std::map<std::string, GameObject*> byPath;
    std::vector<PendingField> references;
    const json& objects = doc["objects"];

    for (std::size_t i = 0; i < objects.size(); ++i) {
        const json& entry = objects[i];
        Where where = top;
        where.object = "#" + std::to_string(i);
        if (!entry.is_object()) {
            where.fail("must be a JSON object");
        }
        if (!entry.contains("name") || !entry["name"].is_string() ||
            entry["name"].get<std::string>().empty()) {
            where.fail("needs a non-empty \"name\" string");
        }
        const std::string name = entry["name"].get<std::string>();
        if (name.find('/') != std::string::npos) {
            where.object = name;
            where.fail("an object name cannot contain '/'");
        }
        GameObject* parent = nullptr;
        if (entry.contains("parent") && !entry["parent"].is_null()) {
            if (!entry["parent"].is_string()) {
                where.object = name;
                where.fail("\"parent\" must be the path of an earlier object");
            }
            auto it = byPath.find(entry["parent"].get<std::string>());
            if (it == byPath.end()) {
                where.object = name;
                where.fail("parent \"" + entry["parent"].get<std::string>() +
                           "\" is not an earlier object of this file");
            }
            parent = it->second;
        }
        const std::string path = parent ? parent->path() + "/" + name : name;
        where.object = path;
        if (byPath.count(path)) {
            where.fail("another object has the same path");
        }

        GameObject& object = scene->createObject(name, parent);
        byPath[path] = &object;
        for (const auto& [key, value] : entry.items()) {
            if (key == "name" || key == "parent" || key == "components") {
                continue;
            }
            if (key == "tag") {
                if (!value.is_string()) {
                    where.fail("\"tag\" must be a string");
                }
                object.setTag(value.get<std::string>());
            } else if (key == "layer") {
                if (!value.is_number_integer() || value.get<long long>() < 0 ||
                    value.get<long long>() > 31) {
                    where.fail("\"layer\" must be a whole number from 0 to 31");
                }
                object.setLayer(value.get<int>());
            } else if (key == "active") {
                if (!value.is_boolean()) {
                    where.fail("\"active\" must be true or false");
                }
                object.setActive(value.get<bool>());
            } else if (key == "position") {
                object.setLocalPosition(readPoint(value, where, "\"position\""));
            } else if (key == "scale") {
                object.setLocalScale(readPoint(value, where, "\"scale\""));
            } else {
                where.fail("unknown entry \"" + key + "\"");
            }
        }

        if (!entry.contains("components")) {
            continue;
        }
        const json& components = entry["components"];
        if (!components.is_array()) {
            where.fail("\"components\" must be a list");
        }
        for (std::size_t j = 0; j < components.size(); ++j) {
            const json& ce = components[j];
            Where cw = where;
            cw.component = "#" + std::to_string(j);
            if (!ce.is_object() || !ce.contains("kind") || !ce["kind"].is_string()) {
                cw.fail("needs a \"kind\" string");
            }
            cw.component = ce["kind"].get<std::string>();
            const ComponentKind* kind = KindRegistry::instance().find(cw.component);
            if (!kind) {
                cw.fail("unknown component kind");
            }
            Component* made = nullptr;
            try {
                made = &object.addComponent(*kind);
            } catch (const std::exception& e) {
                cw.fail(std::string("cannot be made: ") + e.what());
            }
            Component& component = *made;
            for (const auto& [key, value] : ce.items()) {
                if (key == "kind" || key == "fields") {
                    continue;
                }
                if (key == "enabled") {
                    if (!value.is_boolean()) {
                        cw.fail("\"enabled\" must be true or false");
                    }
                    component.setEnabled(value.get<bool>());
                } else {
                    cw.fail("unknown entry \"" + key + "\"");
                }
            }
            if (!ce.contains("fields")) {
                continue;
            }
            if (!ce["fields"].is_object()) {
                cw.fail("\"fields\" must be a JSON object");
            }
            for (const auto& [key, value] : ce["fields"].items()) {
                Where fw = cw;
                fw.field = key;
                const FieldInfo* field = kind->field(key);
                if (!field) {
                    fw.fail("unknown field");
                }
                if (isReference(field->type)) {
                    references.push_back({&component, field, &value, fw});
                    continue;
                }
                try {
                    readField(*field, fieldOwner(component), value, {});
                } catch (const FieldError& e) {
                    fw.fail(std::string("expected ") + fieldTypeName(*field) + ": " + e.what());
                }
            }
        }
        report(0.3f + 0.3f * static_cast<float>(i + 1) / static_cast<float>(objects.size()));
    }

    // References last, once every object exists.
    RefResolver resolve;
    resolve.object = [&byPath](const std::string& path) -> GameObject* {
        auto it = byPath.find(path);
        return it == byPath.end() ? nullptr : it->second;
    };
    resolve.asset = [&assets](const AssetKind& kind, const std::string& path) -> Asset& {
        return assets.load(kind, path);
    };
    for (std::size_t i = 0; i < references.size(); ++i) {
        const PendingField& p = references[i];
        try {
            readField(*p.field, fieldOwner(*p.component), *p.value, resolve);
        } catch (const FieldError& e) {
            p.where.fail(std::string("expected ") + fieldTypeName(*p.field) + ": " + e.what());
        }
        report(0.6f + 0.3f * static_cast<float>(i + 1) / static_cast<float>(references.size()));
    }
    report(0.9f);
    return scene;
}

std::unique_ptr<Scene> readSceneFile(const std::filesystem::path& file, std::string sceneName,
                                     AssetCache& assets, std::atomic<float>* progress) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw SceneFileError("scene file " + file.string() + ": cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (progress) {
        progress->store(0.1f);
    }
    return readSceneText(text.str(), file.string(), std::move(sceneName), assets, progress);
}

}  // namespace ft::engine
