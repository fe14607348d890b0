// Animation controller files ("*.anim.json", see docs/animation.md) read
// into the controller's tables. The tables are the animation wing's; their
// JSON is read here, in the wing that alone holds the JSON library, so the
// animation wing sees none of it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation.h"
#include "platform/ref.h"
#include "platform/texture.h"

namespace ft {

namespace engine {

// Makes one instance of a registered state hook.
using HookMaker = std::unique_ptr<StateHook> (*)();
// A state without "fps" shows this many frames a second.
inline constexpr double kDefaultFps = 12.0;

}  // namespace engine

// A controller's tables, as its file gives them; the animator walks them
// directly (engine/anim/animation.cpp).
struct AnimatorController::Data {
    struct Parameter {
        std::string name;
        bool initial = false;
    };
    struct Hook {
        std::string name;
        engine::HookMaker make = nullptr;
    };
    struct StateDef {
        std::string name;
        std::vector<Ref<Sprite>> frames;
        double fps = engine::kDefaultFps;
        bool loop = true;
        std::vector<Hook> hooks;
    };
    struct Condition {
        std::size_t parameter = 0;
        bool value = false;
    };
    struct Transition {
        std::optional<std::size_t> from;  // none: from any state
        std::size_t to = 0;
        std::vector<Condition> conditions;
        bool afterLastFrame = false;
    };

    std::vector<Parameter> parameters;
    std::vector<StateDef> states;
    std::vector<Transition> transitions;
    std::size_t initial = 0;

    std::optional<std::size_t> parameterIndex(std::string_view name) const {
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            if (parameters[i].name == name) {
                return i;
            }
        }
        return std::nullopt;
    }
    std::optional<std::size_t> stateIndex(std::string_view name) const {
        for (std::size_t i = 0; i < states.size(); ++i) {
            if (states[i].name == name) {
                return i;
            }
        }
        return std::nullopt;
    }
};

namespace engine {

// What reading a controller needs of the animation wing: the registered
// hook of a name (none for a name nobody registered), and a frame's sprite
// for a path the file names, read through the running engine's assets.
struct ControllerReaders {
    std::optional<HookMaker> (*findHook)(std::string_view name);
    Ref<Sprite> (*loadFrame)(const std::filesystem::path& controllerFile, const std::string& path);
};

// Reads the controller file `file` into `data` (fresh), throwing AssetError
// with what the file got wrong: an unreadable file, text that is not one
// JSON object, an unknown key, a state, hook, frame, parameter or transition
// it cannot use.
void readControllerFile(const std::filesystem::path& file, AnimatorController::Data& data,
                        const ControllerReaders& with);

}  // namespace engine
}  // namespace ft
