// Animation: the state hook registry, the controller file reader
// ("*.anim.json", see docs/animation.md), the Animator component and the
// service that updates every animator after the frame's calls.
//
// The controller's data and the animator's state live here, together,
// because the animator walks the controller's tables directly.
#include "platform/animation.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "engine/core/access.h"
#include "engine/core/asset_cache.h"
#include "engine/core/engine.h"
#include "engine/core/excerpt.h"
#include "engine/core/file_io.h"
#include "engine/core/world.h"
#include "engine/scenes/json_text.h"
#include "platform/kind.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/sprite_renderer.h"
#include "platform/texture.h"

namespace ft {
namespace {

using json = nlohmann::json;
using HookMaker = std::unique_ptr<StateHook> (*)();

// The name a transition uses for "whatever state the animator is in".
constexpr const char* kAnyState = "any";
constexpr double kDefaultFps = 12.0;
// Far above any drawn animation; it keeps frame arithmetic in range.
constexpr double kMaxFps = 1000.0;
// Frame positions are worked out from accumulated clock steps; this keeps a
// time that is a hair short of a frame boundary from showing the old frame.
constexpr double kFrameSlack = 1e-6;

struct HookRegistry {
    std::mutex mutex;
    std::map<std::string, HookMaker, std::less<>> makers;
};

HookRegistry& hookRegistry() {
    static HookRegistry registry;
    return registry;
}

std::optional<HookMaker> findHook(std::string_view name) {
    auto& r = hookRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.makers.find(name);
    if (it == r.makers.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::string inQuotes(std::string_view s) {
    return "\"" + engine::excerpt(s) + "\"";
}

// Frames are read through the running engine's asset cache, also from the
// worker thread of a background scene load (the current engine is shared).
Ref<Sprite> loadFrame(const std::filesystem::path& controllerFile, const std::string& path) {
    if (engine::Engine::currentOrNull() == nullptr) {
        throw AssetError("no running game reads the content folder of " +
                         engine::excerptPath(controllerFile.string()));
    }
    return assets::load<Sprite>(path);
}

}  // namespace

bool registerStateHook(std::string name, std::unique_ptr<StateHook> (*make)()) {
    if (name.empty() || make == nullptr) {
        throw std::invalid_argument("a state hook needs a name and a maker");
    }
    auto& r = hookRegistry();
    std::lock_guard lock(r.mutex);
    // The first registration of a name stays; a second one is refused.
    return r.makers.emplace(std::move(name), make).second;
}

// ---------------------------------------------------------------------------
// The controller

struct AnimatorController::Data {
    struct Parameter {
        std::string name;
        bool initial = false;
    };
    struct Hook {
        std::string name;
        HookMaker make = nullptr;
    };
    struct StateDef {
        std::string name;
        std::vector<Ref<Sprite>> frames;
        double fps = kDefaultFps;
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

AnimatorController::AnimatorController() : data_(std::make_unique<Data>()) {}
AnimatorController::~AnimatorController() = default;

namespace {

using Data = AnimatorController::Data;

// Refuses keys the format does not have, so a misspelt key is not silently
// ignored.
void onlyKeys(const json& object, std::initializer_list<std::string_view> allowed,
              const std::string& where) {
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (std::string_view a : allowed) {
            known = known || key == a;
        }
        if (!known) {
            throw AssetError(where + ": unknown key " + inQuotes(key));
        }
    }
}

const json& required(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) {
        throw AssetError(where + ": missing " + inQuotes(key));
    }
    return *it;
}

std::string readName(const json& v, const std::string& what) {
    if (!v.is_string() || v.get<std::string>().empty()) {
        throw AssetError(what + " must be a non-empty string, got " + engine::excerptJson(v));
    }
    return v.get<std::string>();
}

bool readBool(const json& v, const std::string& what) {
    if (!v.is_boolean()) {
        throw AssetError(what + " must be true or false, got " + engine::excerptJson(v));
    }
    return v.get<bool>();
}

void readParameters(const json& root, Data& data) {
    auto it = root.find("parameters");
    if (it == root.end()) {
        return;
    }
    if (!it->is_object()) {
        throw AssetError("\"parameters\" must be an object of names and default values");
    }
    for (const auto& [name, value] : it->items()) {
        if (name.empty()) {
            throw AssetError("a parameter has an empty name");
        }
        data.parameters.push_back(
            {name, readBool(value, "default of parameter " + inQuotes(name))});
    }
}

Data::StateDef readState(const json& v, std::size_t number, const std::filesystem::path& file) {
    const std::string at = "state " + std::to_string(number);
    if (!v.is_object()) {
        throw AssetError(at + " must be an object, got " + engine::excerptJson(v));
    }
    Data::StateDef state;
    state.name = readName(required(v, "name", at), at + " name");
    const std::string where = "state " + inQuotes(state.name);
    onlyKeys(v, {"name", "frames", "fps", "loop", "hooks"}, where);
    if (state.name == kAnyState) {
        throw AssetError(where + ": the name is kept for transitions from any state");
    }
    if (auto f = v.find("fps"); f != v.end()) {
        if (!f->is_number() || !(f->get<double>() > 0.0 && f->get<double>() <= kMaxFps)) {
            throw AssetError(where + ": \"fps\" must be a number above 0 and at most " +
                             std::to_string(static_cast<int>(kMaxFps)) + ", got " +
                             engine::excerptJson(*f));
        }
        state.fps = f->get<double>();
    }
    if (auto l = v.find("loop"); l != v.end()) {
        state.loop = readBool(*l, where + " \"loop\"");
    }
    if (auto h = v.find("hooks"); h != v.end()) {
        if (!h->is_array()) {
            throw AssetError(where + ": \"hooks\" must be a list of hook names");
        }
        for (const json& entry : *h) {
            std::string name = readName(entry, where + " hook");
            std::optional<HookMaker> make = findHook(name);
            if (!make) {
                throw AssetError(where + ": unknown hook " + inQuotes(name) +
                                 " (no state hook is registered under that name)");
            }
            state.hooks.push_back({std::move(name), *make});
        }
    }
    if (auto fr = v.find("frames"); fr != v.end() && !fr->is_null()) {
        if (!fr->is_array()) {
            throw AssetError(where + ": \"frames\" must be a list of sprite paths or null");
        }
        for (std::size_t i = 0; i < fr->size(); ++i) {
            const std::string what = where + " frame " + std::to_string(i + 1);
            const std::string path = readName((*fr)[i], what);
            try {
                state.frames.push_back(loadFrame(file, path));
            } catch (const std::exception& e) {
                throw AssetError(what + ": " + e.what());
            }
        }
    }
    return state;
}

void readStates(const json& root, Data& data, const std::filesystem::path& file) {
    const json& states = required(root, "states", "controller");
    if (!states.is_array() || states.empty()) {
        throw AssetError("\"states\" must be a list of at least one state");
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        Data::StateDef state = readState(states[i], i + 1, file);
        if (data.stateIndex(state.name)) {
            throw AssetError("state " + inQuotes(state.name) + " is listed twice");
        }
        data.states.push_back(std::move(state));
    }
    const std::string initial = readName(required(root, "initial", "controller"), "\"initial\"");
    std::optional<std::size_t> index = data.stateIndex(initial);
    if (!index) {
        throw AssetError("\"initial\" names unknown state " + inQuotes(initial));
    }
    data.initial = *index;
}

Data::Transition readTransition(const json& v, std::size_t number, const Data& data) {
    std::string where = "transition " + std::to_string(number);
    if (!v.is_object()) {
        throw AssetError(where + " must be an object, got " + engine::excerptJson(v));
    }
    onlyKeys(v, {"from", "to", "when", "afterLastFrame"}, where);
    Data::Transition t;
    const std::string from = readName(required(v, "from", where), where + " \"from\"");
    const std::string to = readName(required(v, "to", where), where + " \"to\"");
    where += " (" + from + " -> " + to + ")";
    if (from != kAnyState) {
        t.from = data.stateIndex(from);
        if (!t.from) {
            throw AssetError(where + ": unknown state " + inQuotes(from));
        }
    }
    std::optional<std::size_t> target = data.stateIndex(to);
    if (!target) {
        throw AssetError(where + ": unknown state " + inQuotes(to));
    }
    t.to = *target;
    if (auto w = v.find("when"); w != v.end()) {
        if (!w->is_object()) {
            throw AssetError(where + ": \"when\" must be an object of parameter names and values");
        }
        for (const auto& [name, value] : w->items()) {
            std::optional<std::size_t> p = data.parameterIndex(name);
            if (!p) {
                throw AssetError(where + ": unknown parameter " + inQuotes(name));
            }
            t.conditions.push_back({*p, readBool(value, where + " condition " + inQuotes(name))});
        }
    }
    if (auto a = v.find("afterLastFrame"); a != v.end()) {
        t.afterLastFrame = readBool(*a, where + " \"afterLastFrame\"");
    }
    if (t.afterLastFrame && t.from && data.states[*t.from].loop) {
        throw AssetError(where + ": waits for the last frame of looping state " + inQuotes(from) +
                         ", which never ends");
    }
    return t;
}

void readTransitions(const json& root, Data& data) {
    auto it = root.find("transitions");
    if (it == root.end()) {
        return;
    }
    if (!it->is_array()) {
        throw AssetError("\"transitions\" must be a list");
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        data.transitions.push_back(readTransition((*it)[i], i + 1, data));
    }
}

}  // namespace

std::unique_ptr<AnimatorController> AnimatorController::loadFile(
    const std::filesystem::path& file) {
    json root;
    try {
        root = engine::parseJsonText(engine::readBoundedFile(file, engine::kMaxJsonFileBytes));
    } catch (const engine::FileError& e) {
        throw AssetError("cannot read " + engine::excerptPath(file.string()) + ": " + e.what());
    } catch (const engine::JsonTextError& e) {
        throw AssetError(std::string("a controller file that ") + e.what());
    }
    if (!root.is_object()) {
        throw AssetError("a controller file holds one JSON object");
    }
    onlyKeys(root, {"parameters", "initial", "states", "transitions"}, "controller");
    auto controller = std::make_unique<AnimatorController>();
    Data& data = *controller->data_;
    readParameters(root, data);
    readStates(root, data, file);
    readTransitions(root, data);
    return controller;
}

// ---------------------------------------------------------------------------
// The animator

struct Animator::State {
    // The controller the values below were made for; a new controller
    // starts the animator over.
    Ref<AnimatorController> boundTo;
    std::vector<bool> values;
    // Per state of the controller, its hooks' instances for this animator.
    // Shared so a hook that swaps the controller does not pull itself away.
    std::vector<std::vector<std::shared_ptr<StateHook>>> hooks;
    std::optional<std::size_t> current;
    double time = 0.0;
    std::optional<std::size_t> shownFrame;
    std::set<std::string, std::less<>> warned;
    bool reportedNoController = false;

    static void update(Animator& a, double dt);
};

namespace {

using AState = Animator::State;

const Data* dataOf(const AState& s) {
    const AnimatorController* c = s.boundTo.get();
    return c ? &c->data() : nullptr;
}

// Binds the state to the animator's controller when it changed; returns its
// data, or nullptr without one.
const Data* bind(const Animator& a, AState& s) {
    AnimatorController* c = a.controller.get();
    if (c == nullptr) {
        return nullptr;
    }
    if (s.boundTo.get() == c) {
        return &c->data();
    }
    const Data& data = c->data();
    s.boundTo = Ref<AnimatorController>(c);
    s.values.clear();
    for (const auto& p : data.parameters) {
        s.values.push_back(p.initial);
    }
    s.current.reset();
    s.time = 0.0;
    s.shownFrame.reset();
    s.hooks.assign(data.states.size(), {});
    for (std::size_t i = 0; i < data.states.size(); ++i) {
        for (const auto& hook : data.states[i].hooks) {
            try {
                s.hooks[i].push_back(std::shared_ptr<StateHook>(hook.make()));
            } catch (const std::exception& e) {
                // A gap keeps the instances in step with the state's hook names.
                s.hooks[i].push_back(nullptr);
                log::error(a.describe() + ": state " + inQuotes(data.states[i].name) + " hook " +
                           inQuotes(hook.name) + " could not be made: " + e.what());
            }
        }
    }
    return &data;
}

void warnUnknown(const Animator& a, AState& s, std::string_view name) {
    if (s.warned.contains(name)) {
        return;
    }
    s.warned.emplace(name);
    const AnimatorController* c = a.controller.get();
    log::warning(a.describe() + ": no parameter " + inQuotes(name) +
                 (c ? " in controller " + inQuotes(c->path()) : std::string(" (no controller)")));
}

std::size_t frameIndex(const Data::StateDef& state, double time) {
    const double count = static_cast<double>(state.frames.size());
    const double step = std::floor(time * state.fps + kFrameSlack);
    if (!std::isfinite(step) || step < 0.0) {
        return 0;
    }
    if (state.loop) {
        return static_cast<std::size_t>(std::fmod(step, count));
    }
    return step >= count ? state.frames.size() - 1 : static_cast<std::size_t>(step);
}

// A non-looping state has played through once its last frame has been on
// screen for a whole frame time; one without frames, at once.
bool finished(const Data::StateDef& state, double time) {
    if (state.loop) {
        return false;
    }
    return time * state.fps + kFrameSlack >= static_cast<double>(state.frames.size());
}

void showFrame(Animator& a, AState& s, const Data::StateDef& state) {
    if (state.frames.empty()) {
        return;
    }
    const std::size_t index = frameIndex(state, s.time);
    if (s.shownFrame == index) {
        return;
    }
    s.shownFrame = index;
    if (auto* renderer = a.gameObject().getComponent<SpriteRenderer>()) {
        renderer->sprite = state.frames[index];
    }
}

void enter(Animator& a, AState& s, const Data& data, std::size_t index) {
    const Data::StateDef& state = data.states[index];
    s.current = index;
    s.time = 0.0;
    s.shownFrame.reset();
    showFrame(a, s, state);
    // A copy: a hook may swap the controller, which remakes the hooks.
    const auto hooks = s.hooks[index];
    for (std::size_t i = 0; i < hooks.size(); ++i) {
        if (!hooks[i]) {
            continue;
        }
        try {
            hooks[i]->onStateEnter(a);
        } catch (const std::exception& e) {
            log::error(a.describe() + ": state " + inQuotes(state.name) + " hook " +
                       inQuotes(state.hooks[i].name) + " failed: " + e.what());
        } catch (...) {
            log::error(a.describe() + ": state " + inQuotes(state.name) + " hook " +
                       inQuotes(state.hooks[i].name) + " failed: unknown exception");
        }
    }
}

bool holds(const Data::Transition& t, const AState& s, const Data& data) {
    const std::size_t current = *s.current;
    if (t.from ? *t.from != current : t.to == current) {
        return false;
    }
    for (const auto& c : t.conditions) {
        if (s.values[c.parameter] != c.value) {
            return false;
        }
    }
    return !t.afterLastFrame || finished(data.states[current], s.time);
}

}  // namespace

void Animator::State::update(Animator& a, double dt) {
    AState& s = *a.state_;
    const Data* data = bind(a, s);
    if (data == nullptr) {
        if (!s.reportedNoController) {
            s.reportedNoController = true;
            log::error(a.describe() + ": no controller, nothing to animate");
        }
        return;
    }
    if (!s.current) {
        enter(a, s, *data, data->initial);
    } else {
        s.time += std::max(dt, 0.0);
        showFrame(a, s, data->states[*s.current]);
    }
    // A hook may have swapped the controller; that change waits for the next update.
    if (dataOf(s) != data || !s.current) {
        return;
    }
    for (const auto& t : data->transitions) {
        if (holds(t, s, *data)) {
            enter(a, s, *data, t.to);
            return;
        }
    }
}

FT_COMPONENT(Animator, "Animator") {
    k.field("controller", &Animator::controller);
}

Animator::Animator() : state_(std::make_unique<State>()) {}
Animator::~Animator() = default;

void Animator::setBool(std::string_view name, bool value) {
    const Data* data = bind(*this, *state_);
    std::optional<std::size_t> index = data ? data->parameterIndex(name) : std::nullopt;
    if (!index) {
        warnUnknown(*this, *state_, name);
        return;
    }
    state_->values[*index] = value;
}

bool Animator::getBool(std::string_view name) const {
    const Data* data = bind(*this, *state_);
    std::optional<std::size_t> index = data ? data->parameterIndex(name) : std::nullopt;
    if (!index) {
        warnUnknown(*this, *state_, name);
        return false;
    }
    return state_->values[*index];
}

std::string Animator::currentState() const {
    const Data* data = dataOf(*state_);
    if (data == nullptr || !state_->current) {
        return {};
    }
    return data->states[*state_->current].name;
}

// ---------------------------------------------------------------------------
// The service: after the frame's calls, every active, enabled animator in
// world order takes one step.

namespace {

bool isAnimator(const Component& c) {
    return dynamic_cast<const Animator*>(&c) != nullptr;
}

// The animators due this frame, kept between frames so a steady frame
// allocates nothing.
struct AnimatorPass {
    std::vector<Animator*> due;
};

void animateAll(engine::Engine& engine) {
    auto& due = engine.service<AnimatorPass>().due;
    due.clear();
    for (Component* c : engine.world().kept(&isAnimator)) {
        due.push_back(static_cast<Animator*>(c));
    }
    const double dt = engine.deltaTime();
    // Components are destroyed only at the end of the frame, so these stay.
    for (Animator* a : due) {
        // An earlier animator's hook may have switched this one off.
        if (!ComponentAccess::live(*a) || ComponentAccess::destroyPending(*a) ||
            a->gameObject().destroyPending()) {
            continue;
        }
        engine::World::guardedEachFrame(*a, "animation",
                                        [a, dt] { Animator::State::update(*a, dt); });
    }
    due.clear();
}

[[maybe_unused]] const bool animationPlugin = engine::registerPlugin(
    engine::FrameOrder::Animation,
    [](engine::Engine& e) { e.addHook(engine::Hook::AfterFrame, [&e] { animateAll(e); }); });

}  // namespace
}  // namespace ft
