// Building a scene from its JSON text, set as the engine's reader of scene
// texts when the program starts. The whole file is checked while it is
// built; the first fault refuses it with one message naming where it is.
#include "engine/core/scene_file.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/asset_cache.h"
#include "engine/core/excerpt.h"
#include "engine/core/file_io.h"
#include "engine/core/kind_registry.h"
#include "engine/scenes/field_codec.h"
#include "engine/scenes/json_text.h"
#include "engine/scenes/object_paths.h"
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
    json value;  // taken from its entry, which is not kept
    Where where;
    // What an asset reference threw when it was read with its object: said
    // here, in the order of the references.
    std::exception_ptr failed;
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

// Step 1: the text as JSON, each entry of its "objects" list handed to
// `reader` as it is read and not kept.
json parseJson(std::string_view text, const Where& top, const JsonListReader& reader) {
    try {
        return parseJsonText(text, reader);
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

// Steps 3 and 4: the objects with their components, plain fields and asset
// references, each as soon as its entry is read, then the references to
// objects, which may point at any object of the file.
//
// The file is refused as it was when the whole text was parsed before
// anything was built: the first object that fails is kept back while the
// rest of the text is read (and counted, but no longer built), and is
// reported only if the text parses, its top level is sound and the scene is
// within its bounds (objectsRead()). The scan before the parse counts the
// objects, so a file of 20,000 copies of one object costs a parse, not
// 20,000 objects; past the bound on components nothing more is built.
class SceneBuilder {
public:
    SceneBuilder(std::string sceneName, const Where& top, AssetCache& assets, Progress progress)
        : scene_(std::make_unique<Scene>(std::move(sceneName))),
          top_(top),
          assets_(assets),
          progress_(progress) {}

    // Reads the "objects" list as the text is parsed.
    JsonListReader reader() {
        return {"objects",
                [this](std::size_t entries) {
                    expected_ = entries;
                    byPath_.reserve(std::min(entries, kMaxSceneObjects));
                    progress_.reach(scene_load_progress::kParsed);
                },
                [this](std::size_t index, json& entry) { read(index, entry); }};
    }

    // After the parse and the top-level check: the bounds, then the first
    // object that failed.
    void objectsRead() const {
        if (objects_ > kMaxSceneObjects) {
            top_.fail("has " + std::to_string(objects_) + " objects: a scene has at most " +
                      std::to_string(kMaxSceneObjects));
        }
        if (components_ > kMaxSceneComponents) {
            top_.fail("has " + std::to_string(components_) + " components: a scene has at most " +
                      std::to_string(kMaxSceneComponents));
        }
        if (failed_) {
            std::rethrow_exception(failed_);
        }
    }

    void resolveReferences() {
        for (std::size_t i = 0; i < references_.size(); ++i) {
            const PendingField& p = references_[i];
            try {
                if (p.failed) {
                    std::rethrow_exception(p.failed);
                }
                readField(*p.field, fieldOwner(*p.component), p.value, resolve_);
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
    RefResolver resolver() {
        RefResolver resolve;
        resolve.object = [this](const std::string& path) -> GameObject* {
            return byPath_.find(path);
        };
        resolve.asset = [this](const AssetKind& kind, const std::string& path) -> Asset& {
            return assets_.load(kind, path);
        };
        return resolve;
    }

    void read(std::size_t index, json& entry) {
        ++objects_;
        if (entry.is_object()) {
            const auto components = entry.find("components");
            if (components != entry.end() && components->is_array()) {
                components_ += components->size();
            }
        }
        // A list the scan counted past the bound builds nothing at all.
        if (failed_ || std::max(expected_, objects_) > kMaxSceneObjects ||
            components_ > kMaxSceneComponents) {
            return;
        }
        try {
            buildObject(entry, index);
        } catch (...) {
            failed_ = std::current_exception();
            return;
        }
        if (expected_ > 0) {
            progress_.between(scene_load_progress::kParsed, scene_load_progress::kObjectsBuilt,
                              std::min(index + 1, expected_), expected_);
        }
    }

    void buildObject(json& entry, std::size_t index) {
        Where where = top_;
        where.object = "#" + std::to_string(index);
        GameObject& object = placeObject(entry, where);
        setObjectEntries(object, entry, where);
        if (!entry.contains("components")) {
            return;
        }
        json& components = entry["components"];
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
        std::string path = name;
        if (entry.contains("parent") && !entry["parent"].is_null()) {
            if (!entry["parent"].is_string()) {
                where.object = name;
                where.fail("\"parent\" must be the path of an earlier object");
            }
            const std::string& parentPath = entry["parent"].get_ref<const std::string&>();
            parent = byPath_.find(parentPath);
            if (!parent) {
                where.object = name;
                where.fail("parent \"" + excerpt(parentPath) +
                           "\" is not an earlier object of this file");
            }
            path = parentPath + "/" + name;  // the parent's path is the one it was found by
        }
        where.object = path;
        if (byPath_.find(path)) {
            where.fail("another object has the same path");
        }
        GameObject& object = scene_->createObject(name, parent);
        byPath_.add(path, object);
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

    void buildComponent(GameObject& object, json& entry, std::size_t index,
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

    // Plain fields at once; references wait until every object exists,
    // their values taken out of the entry.
    void readFields(Component& component, const ComponentKind& kind, json& fields,
                    const Where& componentWhere) {
        for (auto item = fields.begin(); item != fields.end(); ++item) {
            const std::string& key = item.key();
            json& value = item.value();
            Where where = componentWhere;
            where.field = key;
            const FieldInfo* field = kind.field(key);
            if (!field) {
                where.fail("unknown field");
            }
            if (field->type == FieldType::AssetRef) {
                // An asset names no object of the file, so it is read with its
                // object, while the entry is at hand; what fails waits its turn.
                try {
                    readField(*field, fieldOwner(component), value, resolve_);
                } catch (...) {
                    references_.push_back({&component, field, {}, where, std::current_exception()});
                }
                continue;
            }
            if (isReference(field->type)) {
                references_.push_back({&component, field, std::move(value), where, {}});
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
    ObjectPaths byPath_;                   // every object made so far, by its path
    std::deque<PendingField> references_;  // reference fields, read once all objects exist
    const RefResolver resolve_ = resolver();
    std::size_t expected_ = 0;    // entries the scan counted, for the progress
    std::size_t objects_ = 0;     // entries read so far
    std::size_t components_ = 0;  // components their entries list
    std::exception_ptr failed_;   // the first object that failed
};

std::unique_ptr<Scene> buildSceneText(std::string_view text, std::string_view source,
                                      std::string sceneName, AssetCache& assets,
                                      std::atomic<float>* progress) {
    const Progress report(progress);
    const Where top{excerptPath(source), {}, {}, {}};
    // The cache lets nothing go until the scene holds Refs to its assets.
    const AssetCache::Hold hold(assets);
    SceneBuilder builder(std::move(sceneName), top, assets, report);
    const json doc = parseJson(text, top, builder.reader());
    checkTopLevel(doc, top);
    builder.objectsRead();
    report.reach(scene_load_progress::kObjectsBuilt);
    builder.resolveReferences();
    builder.runBuiltHooks();
    report.reach(scene_load_progress::kReferencesResolved);
    return builder.take();
}

}  // namespace

[[maybe_unused]] const bool readerSet = setSceneTextReader(&buildSceneText);

}  // namespace ft::engine
