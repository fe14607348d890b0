// Animation: a controller per object with boolean parameters, states of
// sprite frames, transitions on parameter values, and state hooks.
//
// A controller is a content file ("*.anim.json", see docs/animation.md). The
// animator shows the current state's frames on its object's sprite renderer.
// Transitions are checked once per frame after the per-frame calls; entering
// a state (the first state included, every time) calls that state's hooks.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/asset.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace ft {

class Animator;
class AnimatorController;

// A behaviour attached to an animation state by name in the controller file.
class StateHook {
public:
    virtual ~StateHook() = default;
    // Called each time `animator` enters the state the hook is attached to.
    virtual void onStateEnter(Animator& animator) = 0;
};

// Registers a hook class under a name the controller files use.
bool registerStateHook(std::string name, std::unique_ptr<StateHook> (*make)());

class AnimatorController : public Asset {
public:
    static constexpr const char* kAssetKind = "AnimatorController";
    static std::unique_ptr<AnimatorController> loadFile(const std::filesystem::path& file);

    struct Data;
    const Data& data() const { return *data_; }
    AnimatorController();
    ~AnimatorController() override;

private:
    std::unique_ptr<Data> data_;
};

class Animator : public Component {
public:
    Ref<AnimatorController> controller;

    // Unknown parameter names log a warning and change nothing (reads give false).
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    // The current state's name; empty before the first frame.
    std::string currentState() const;

    struct State;
    Animator();
    ~Animator() override;

private:
    std::unique_ptr<State> state_;
};

}  // namespace ft

#define FT_STATE_HOOK_CONCAT_INNER(a, b) a##b
#define FT_STATE_HOOK_CONCAT(a, b) FT_STATE_HOOK_CONCAT_INNER(a, b)
// Registers hook class `Type` (default-constructible, derived from StateHook).
#define FT_STATE_HOOK(Type, Name)                                                          \
    [[maybe_unused]] static const bool FT_STATE_HOOK_CONCAT(ftHookRegistered_, __LINE__) = \
        ::ft::registerStateHook(                                                           \
            Name, []() -> std::unique_ptr<::ft::StateHook> { return std::make_unique<Type>(); })
