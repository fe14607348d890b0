// Scene and settings dumps.
#include "engine/scenes/dump.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/kind_registry.h"
#include "engine/core/world.h"
#include "engine/scenes/field_codec.h"
#include "engine/store/settings_store.h"
#include "platform/camera.h"
#include "platform/kind.h"
#include "platform/ui.h"

namespace ft::engine {

using nlohmann::json;

// Turns live engine state into indented JSON text. The scene dump walks scenes, objects and
// components in the order the world holds them, writing fields through the codec's writeField and
// a kind's extra states through their own readers. The settings dump labels each stored value with
// its type. Both replace invalid UTF-8 when printing, where the library would otherwise throw, and
// both end the text with a newline.
std::string dumpScenes(Engine& engine) {
    json scenes = json::array();
    Camera* camera = Camera::main();
    Scene* active = engine.world().active();
    for (const auto& scene : engine.world().scenes()) {
        json objects = json::array();
        for (const auto& o : scene->objects()) {
            json components = json::array();
            for (const auto& c : o->components()) {
                json fields = json::object();
                for (const FieldInfo& f : c->kind().fields()) {
                    fields[f.name] = writeField(f, fieldOwner(*c));
                }
                json entry{{"kind", c->kindName()}, {"enabled", c->enabled()}, {"fields", fields}};
                // The "state" key is left out altogether for a kind without states, so a reader of
                // the dump must allow for its absence.
                if (!c->kind().states().empty()) {
                    json state = json::object();
                    for (const StateInfo& s : c->kind().states()) {
                        state[s.name] = s.read(*c);
                    }
                    entry["state"] = std::move(state);
                }
                components.push_back(std::move(entry));
            }
            json entry{{"name", o->name()},
                       {"path", o->path()},
                       {"tag", o->tag()},
                       {"layer", o->layer()},
                       {"active", o->activeSelf()},
                       {"activeInHierarchy", o->activeInHierarchy()},
                       {"position", writeVec3(o->position())},
                       {"components", components}};
            if (camera) {
                // Only x and y of the projected position are written; the third value is dropped.
                const Vec3 s = camera->worldToScreen(o->position());
                entry["screen"] = json::array({s.x, s.y});
            } else {
                // Without a main camera the key stays, holding null, so every object has a
                // "screen" entry. "rect" differs: it appears only on objects with a RectTransform.
                entry["screen"] = nullptr;
            }
            // An interface element's rectangle as it is laid out this frame,
            // so a test can tell whether it lies on the screen.
            if (const RectTransform* t = o->getComponent<RectTransform>()) {
                const Rect r = t->screenRect();
                entry["rect"] = json::array({r.x, r.y, r.width, r.height});
            }
            objects.push_back(std::move(entry));
        }
        scenes.push_back(
            {{"name", scene->name()}, {"active", scene.get() == active}, {"objects", objects}});
    }
    json doc{{"frame", engine.frame()}, {"scenes", scenes}};
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string dumpSettings(const SettingsStore& settings) {
    json doc = json::object();
    for (const auto& [key, value] : settings.values()) {
        // The key is captured as a named copy because a structured binding cannot be captured by
        // reference in a lambda before C++20. The visitor runs at once, inside this loop step.
        std::visit(
            [&, k = key](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // Whatever is neither int nor float is labelled "string", so a further alternative
                // in the settings value would need its own branch here.
                const char* type = std::is_same_v<V, int>     ? "int"
                                   : std::is_same_v<V, float> ? "float"
                                                              : "string";
                doc[k] = {{"type", type}, {"value", v}};
            },
            value);
    }
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace ft::engine
