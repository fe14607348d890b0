// Building a scene from its JSON text, set as the engine's reader of scene
// texts when the program starts. The whole file is checked while it is
// built; the first fault refuses it with one message naming where it is.
#include "engine/core/scene_file.h"

#include <cmath>
#include <exception>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/asset_cache.h"
#include "engine/core/excerpt.h"
#include "engine/core/file_io.h"
#include "engine/core/kind_registry.h"
#include "engine/scenes/field_codec.h"
#include "engine/scenes/json_text.h"
#include "platform/kind.h"
#include "platform/log.h"

namespace ft::engine {
namespace {

using nlohmann::json;

struct Where {
    std::string file;
    std::string object;
    std::string component;
    std::string field;

    [[noreturn]] void fail(const std::string& what) const { throw SceneFileError(say(what)); }

    std::string say(const std::string& what) const {
        std::string line = "scene file " + file;
        if (!object.empty()) {
            line += ": object \"" + excerpt(object) + "\"";
        }
        if (!component.empty()) {
            line += ", component \"" + excerpt(component) + "\"";
        }
        if (!field.empty()) {
            line += ", field \"" + excerpt(field) + "\"";
        }
        return line + ": " + what;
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
        where.fail(std::string(what) + " must be [x, y, z], got " + excerptJson(v));
    }
    float xyz[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const double d = v[i].is_number() ? v[i].get<double>() : std::nan("");
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
            where.fail(std::string(what) + " must be [x, y, z] of numbers that fit a float, got " +
                       excerptJson(v));
        }
        xyz[i] = static_cast<float>(d);
    }
    return {xyz[0], xyz[1], xyz[2]};
}

// Reports progress to whoever watches the load, if anyone does.
class Progress {
public:
    explicit Progress(std::atomic<float>* target) : target_(target) {}

    void reach(float stage) const {
        if (target_) {
            target_->store(stage);
        }
    }
    // `done` of `total` steps between two stages.
    void between(float from, float to, std::size_t done, std::size_t total) const {
        reach(from + (to - from) * static_cast<float>(done) / static_cast<float>(total));
    }

private:
    std::atomic<float>* target_;
};

// Step 1: the text as JSON.
json parseJson(std::string_view text, const Where& top) {
    try {
        return parseJsonText(text);
    } catch (const JsonTextError& e) {
        // Syntax errors, numbers too large for any double, nesting too deep.
        top.fail(e.what());
    }
}

// Step 2: the top level holds an "objects" list and nothing unknown.
void checkTopLevel(const json& doc, const Where& top) {
    if (!doc.is_object()) {
        top.fail("must hold a JSON object with an \"objects\" list");
    }
    for (const auto& [key, value] : doc.items()) {
        if (key != "objects" && key != "version") {
            top.fail("unknown top-level entry \"" + excerpt(key) + "\"");
        }
    }
    if (doc.contains("version") && doc.at("version") != 1) {
        top.fail("version must be 1");
    }
    if (!doc.contains("objects") || !doc.at("objects").is_array()) {
        top.fail("must have an \"objects\" list");
    }
}

// Steps 3 and 4: the objects with their components and plain fields, then the
// references, which may point at any object of the file.
class SceneBuilder {
public:
    SceneBuilder(std::string sceneName, const Where& top, AssetCache& assets, Progress progress)
        : scene_(std::make_unique<Scene>(std::move(sceneName))),
          top_(top),
          assets_(assets),
          progress_(progress) {}

    void buildObjects(const json& objects) {
        // Counted before anything is built: a file of 20,000 copies of one
        // object costs a scan, not 20,000 objects.
        if (objects.is_array() && objects.size() > kMaxSceneObjects) {
            top_.fail("has " + std::to_string(objects.size()) + " objects: a scene has at most " +
                      std::to_string(kMaxSceneObjects));
        }
        std::size_t components = 0;
        for (const json& entry : objects) {
            if (entry.is_object() && entry.contains("components") &&
                entry["components"].is_array()) {
                components += entry["components"].size();
            }
        }
        if (components > kMaxSceneComponents) {
            top_.fail("has " + std::to_string(components) + " components: a scene has at most " +
                      std::to_string(kMaxSceneComponents));
        }
        for (std::size_t i = 0; i < objects.size(); ++i) {
            buildObject(objects[i], i);
            progress_.between(scene_load_progress::kParsed, scene_load_progress::kObjectsBuilt,
                              i + 1, objects.size());
        }
    }

    void resolveReferences() {
        RefResolver resolve;
        resolve.object = [this](const std::string& path) -> GameObject* {
            auto it = byPath_.find(path);
            return it == byPath_.end() ? nullptr : it->second;
        };
        resolve.asset = [this](const AssetKind& kind, const std::string& path) -> Asset& {
            return assets_.load(kind, path);
        };
        for (std::size_t i = 0; i < references_.size(); ++i) {
            const PendingField& p = references_[i];
            try {
                readField(*p.field, fieldOwner(*p.component), *p.value, resolve);
            } catch (const OptionalAssetError& e) {
                // A sound or a video the scene can do without: one line, and
                // the scene starts with the field empty.
                log::error(p.where.say(e.what()) + "; the scene starts without it");
                p.component->onLeftOut(p.where.field);
            } catch (const FieldError& e) {
                p.where.fail(std::string("expected ") + fieldTypeName(*p.field) + ": " + e.what());
            }
            progress_.between(scene_load_progress::kObjectsBuilt,
                              scene_load_progress::kReferencesResolved, i + 1, references_.size());
        }
    }

    // Each component's work ahead of the join. It is a head start, not a
    // step the scene needs: a failure leaves the component to do that work
    // itself when it runs, and is not reported here.
    // What the hooks make (a video player's texture and first frame) is
    // bounded: past kMaxBuiltAheadBytes the scene is refused.
    void runBuiltHooks() {
        const std::uintmax_t before = madeBytes();
        for (const auto& object : scene_->objects()) {
            for (const auto& component : object->components()) {
                try {
                    component->onBuilt();
                } catch (const std::exception&) {
                }
                if (madeBytes() - before > kMaxBuiltAheadBytes) {
                    Where where = top_;
                    where.object = object->name();
                    where.component = component->kindName();
                    where.fail("what the scene's components make ahead takes more than " +
                               describeSize(kMaxBuiltAheadBytes));
                }
            }
        }
    }

    std::unique_ptr<Scene> take() { return std::move(scene_); }

private:
    void buildObject(const json& entry, std::size_t index) {
        Where where = top_;
        where.object = "#" + std::to_string(index);
        GameObject& object = placeObject(entry, where);
        setObjectEntries(object, entry, where);
        if (!entry.contains("components")) {
            return;
        }
        const json& components = entry["components"];
        if (!components.is_array()) {
            where.fail("\"components\" must be a list");
        }
        for (std::size_t j = 0; j < components.size(); ++j) {
            buildComponent(object, components[j], j, where);
        }
    }

    // Makes the object under its parent; `where` then names it by its path.
    GameObject& placeObject(const json& entry, Where& where) {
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
            auto it = byPath_.find(entry["parent"].get<std::string>());
            if (it == byPath_.end()) {
                where.object = name;
                where.fail("parent \"" + excerpt(entry["parent"].get<std::string>()) +
                           "\" is not an earlier object of this file");
            }
            parent = it->second;
        }
        const std::string path = parent ? parent->path() + "/" + name : name;
        where.object = path;
        if (byPath_.count(path)) {
            where.fail("another object has the same path");
        }
        GameObject& object = scene_->createObject(name, parent);
        byPath_[path] = &object;
        return object;
    }

    // Tag, layer, active flag, position and scale.
    static void setObjectEntries(GameObject& object, const json& entry, const Where& where) {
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
                where.fail("unknown entry \"" + excerpt(key) + "\"");
            }
        }
    }

    void buildComponent(GameObject& object, const json& entry, std::size_t index,
                        const Where& objectWhere) {
        Where where = objectWhere;
        where.component = "#" + std::to_string(index);
        if (!entry.is_object() || !entry.contains("kind") || !entry["kind"].is_string()) {
            where.fail("needs a \"kind\" string");
        }
        where.component = entry["kind"].get<std::string>();
        const ComponentKind* kind = KindRegistry::instance().find(where.component);
        if (!kind) {
            where.fail("unknown component kind");
        }
        Component* made = nullptr;
        try {
            made = &object.addComponent(*kind);
        } catch (const std::exception& e) {
            where.fail(std::string("cannot be made: ") + e.what());
        }
        Component& component = *made;
        for (const auto& [key, value] : entry.items()) {
            if (key == "kind" || key == "fields") {
                continue;
            }
            if (key == "enabled") {
                if (!value.is_boolean()) {
                    where.fail("\"enabled\" must be true or false");
                }
                component.setEnabled(value.get<bool>());
            } else {
                where.fail("unknown entry \"" + excerpt(key) + "\"");
            }
        }
        if (!entry.contains("fields")) {
            return;
        }
        if (!entry["fields"].is_object()) {
            where.fail("\"fields\" must be a JSON object");
        }
        readFields(component, *kind, entry["fields"], where);
    }

    // Plain fields at once; references wait until every object exists.
    void readFields(Component& component, const ComponentKind& kind, const json& fields,
                    const Where& componentWhere) {
        for (const auto& [key, value] : fields.items()) {
            Where where = componentWhere;
            where.field = key;
            const FieldInfo* field = kind.field(key);
            if (!field) {
                where.fail("unknown field");
            }
            if (isReference(field->type)) {
                references_.push_back({&component, field, &value, where});
                continue;
            }
            try {
                readField(*field, fieldOwner(component), value, {});
            } catch (const FieldError& e) {
                where.fail(std::string("expected ") + fieldTypeName(*field) + ": " + e.what());
            }
        }
    }

    std::unique_ptr<Scene> scene_;
    Where top_;
    AssetCache& assets_;
    Progress progress_;
    std::map<std::string, GameObject*> byPath_;  // every object made so far, by its path
    std::vector<PendingField> references_;       // reference fields, read once all objects exist
};

std::unique_ptr<Scene> buildSceneText(std::string_view text, std::string_view source,
                                      std::string sceneName, AssetCache& assets,
                                      std::atomic<float>* progress) {
    const Progress report(progress);
    const Where top{excerptPath(source), {}, {}, {}};
    const json doc = parseJson(text, top);
    report.reach(scene_load_progress::kParsed);
    checkTopLevel(doc, top);

    // The cache lets nothing go until the scene holds Refs to its assets.
    const AssetCache::Hold hold(assets);
    SceneBuilder builder(std::move(sceneName), top, assets, report);
    builder.buildObjects(doc.at("objects"));
    builder.resolveReferences();
    builder.runBuiltHooks();
    report.reach(scene_load_progress::kReferencesResolved);
    return builder.take();
}

}  // namespace

[[maybe_unused]] const bool readerSet = setSceneTextReader(&buildSceneText);

}  // namespace ft::engine
