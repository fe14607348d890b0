// Animation: the state hook registry, the controller asset (its file,
// "*.anim.json" as docs/animation.md says, is read by the scenes wing into
// its tables, engine/scenes/controller_file.h), the Animator component and
// the service that updates every animator after the frame's calls.
#include "platform/animation.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include "engine/core/access.h"
#include "engine/core/asset_cache.h"
#include "engine/core/engine.h"
#include "engine/core/excerpt.h"
#include "engine/core/file_io.h"
#include "engine/core/world.h"
#include "engine/scenes/controller_file.h"
#include "platform/kind.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/sprite_renderer.h"
#include "platform/texture.h"

namespace ft {
namespace {

using engine::HookMaker;

// Frame positions are worked out from accumulated clock steps; this keeps a
// time that is a hair short of a frame boundary from showing the old frame.
constexpr double kFrameSlack = 1e-6;

// Registration and lookup both take the mutex, since a controller may be read on a background
// loading thread. The transparent comparison lets findHook search by string_view without building
// a string.
struct HookRegistry {
    std::mutex mutex;
    std::map<std::string, HookMaker, std::less<>> makers;
};

HookRegistry& hookRegistry() {
    // Made on first use, so hooks can be registered from static initialisers in other source
    // files, whatever order those run in.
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
    // The function pointer is copied out, so the hook is made later without holding the lock.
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

// Hooks must be registered before a controller that names them is loaded: readState looks the
// maker up at that moment and refuses the file if there is none. The result is false when the name
// is already taken.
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
// The controller (its file is read by engine/scenes/controller_file.h)

namespace {

using Data = AnimatorController::Data;

}  // namespace

AnimatorController::AnimatorController() : data_(std::make_unique<Data>()) {}
// Defined here, where Data is complete, because unique_ptr needs the full type to delete it.
AnimatorController::~AnimatorController() = default;

std::unique_ptr<AnimatorController> AnimatorController::loadFile(
    const std::filesystem::path& file) {
    auto controller = std::make_unique<AnimatorController>();
    engine::readControllerFile(file, *controller->data_, {findHook, loadFrame});
    return controller;
}

// ---------------------------------------------------------------------------
// The animator

struct Animator::State {
    // The controller the values below were made for; a new controller
    // starts the animator over.
    Ref<AnimatorController> boundTo;
    // One value per controller parameter at the same index, written by setBool and read by the
    // transition tests.
    std::vector<bool> values;
    // Per state of the controller, its hooks' instances for this animator.
    // Shared so a hook that swaps the controller does not pull itself away.
    std::vector<std::vector<std::shared_ptr<StateHook>>> hooks;
    // Empty from the moment a controller is bound until the next update enters its initial state.
    std::optional<std::size_t> current;
    // Seconds since the current state was entered. It keeps growing while a state loops;
    // frameIndex does the wrapping.
    double time = 0.0;
    // The frame last handed to the renderer, so an unchanged frame is not written again on each
    // update.
    std::optional<std::size_t> shownFrame;
    // Parameter names already warned about. Binding another controller does not clear them, so an
    // unknown name is logged once for the animator's whole life.
    std::set<std::string, std::less<>> warned;
    bool reportedNoController = false;

    static void update(Animator& a, double dt);
    // Seconds of game time until the animator shows another picture or ends
    // its state, after an update; infinity while it shows one picture for
    // good (a state of one looping frame, or one played through).
    static double nextChangeIn(const Animator& a);
};

namespace {

using AState = Animator::State;

// Reads the controller the state was made for, not the animator's controller field. The two differ
// between a swap and the next call of bind, and update uses that difference to notice the swap.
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
    // The usual case: nothing is reset, so setBool, getBool and update can each call this first.
    if (s.boundTo.get() == c) {
        return &c->data();
    }
    const Data& data = c->data();
    // From here on everything that indexes the old controller's tables is replaced together; a
    // kept state or value index could lie outside the new tables.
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

// With 4 frames at 12 fps, a time of 0.5 s gives step 6: a looping state shows frame 6 mod 4 = 2,
// a non-looping one stays on its last, 3. The state must have frames, since count divides and
// size() - 1 would wrap around at zero; showFrame makes sure of that.
std::size_t frameIndex(const Data::StateDef& state, double time) {
    const double count = static_cast<double>(state.frames.size());
    const double step = std::floor(time * state.fps + kFrameSlack);
    // Converting an infinite or negative double to an unsigned index is undefined, so such steps
    // fall back to the first frame.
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
    // With 3 frames at 12 fps the last one appears at 2/12 s, and this turns true at 3/12 s.
    // Without frames the right side is 0, so it is true from the start.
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
    // Noted even if the object has no sprite renderer, so the component is looked up only when the
    // frame changes; a renderer added later gets its sprite at the next change.
    s.shownFrame = index;
    if (auto* renderer = a.gameObject().getComponent<SpriteRenderer>()) {
        renderer->sprite = state.frames[index];
    }
}

// The state, its time and its first frame are in place before the hooks run, so a hook that asks
// for currentState gets the new state.
void enter(Animator& a, AState& s, const Data& data, std::size_t index) {
    const Data::StateDef& state = data.states[index];
    s.current = index;
    s.time = 0.0;
    // Forgets the previous state's frame. Otherwise going from frame 0 of one state to frame 0 of
    // another would look like no change, and the old picture would stay.
    s.shownFrame.reset();
    showFrame(a, s, state);
    // A copy: a hook may swap the controller, which remakes the hooks.
    const auto hooks = s.hooks[index];
    for (std::size_t i = 0; i < hooks.size(); ++i) {
        // bind leaves a null entry for a hook whose maker threw.
        if (!hooks[i]) {
            continue;
        }
        // Each hook has its own try block, so one that fails does not keep the later ones from
        // running.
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

// Needs a current state; update returns before the transition loop when there is none.
bool holds(const Data::Transition& t, const AState& s, const Data& data) {
    const std::size_t current = *s.current;
    // A transition from any state is skipped while its target is current; otherwise it would
    // restart that state on each update for as long as its conditions held. A transition that
    // names the same state as source and target is not skipped and does restart it.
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

// One step of an animator: bind the controller, enter the initial state or advance the current
// one, then take at most one transition. The frame is shown before transitions are tested, and a
// state entered by a transition has its own transitions tested from the next update on.
void Animator::State::update(Animator& a, double dt) {
    AState& s = *a.state_;
    const Data* data = bind(a, s);
    if (data == nullptr) {
        // The flag is not reset, so the error appears once per animator, even if a controller is
        // set and removed again later.
        if (!s.reportedNoController) {
            s.reportedNoController = true;
            log::error(a.describe() + ": no controller, nothing to animate");
        }
        return;
    }
    if (!s.current) {
        // The initial state starts at time 0 without counting this frame's dt. Its transitions are
        // still tested below in the same update.
        enter(a, s, *data, data->initial);
    } else {
        // A negative step counts as 0, so the time in a state does not run backwards.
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
            // The loop must end here: a hook run by enter may have swapped the controller, and the
            // values that holds compares would then belong to the new one.
            return;
        }
    }
}

double Animator::State::nextChangeIn(const Animator& a) {
    const AState& s = *a.state_;
    const Data* data = dataOf(s);
    if (data == nullptr || !s.current) {
        return std::numeric_limits<double>::infinity();
    }
    const Data::StateDef& state = data->states[*s.current];
    if ((state.loop && state.frames.size() <= 1) || finished(state, s.time)) {
        return std::numeric_limits<double>::infinity();
    }
    if (!(state.fps > 0.0) || !std::isfinite(state.fps)) {
        return 0.0;  // no rate to count by: every frame
    }
    const double next = (std::floor(s.time * state.fps + kFrameSlack) + 1.0) / state.fps;
    return std::max(0.0, next - s.time);
}

FT_COMPONENT(Animator, "Animator") {
    k.field("controller", &Animator::controller);
}

Animator::Animator() : state_(std::make_unique<State>()) {}
// Like the controller's destructor, defined where the type held by the unique_ptr is complete.
Animator::~Animator() = default;

void Animator::setBool(std::string_view name, bool value) {
    // Binds first, so a value set before the animator's first update is kept: update then finds
    // the controller already bound and does not go back to the defaults.
    const Data* data = bind(*this, *state_);
    std::optional<std::size_t> index = data ? data->parameterIndex(name) : std::nullopt;
    if (!index) {
        warnUnknown(*this, *state_, name);
        return;
    }
    state_->values[*index] = value;
}

bool Animator::getBool(std::string_view name) const {
    // Binding happens here as well, although the method is const: the state is held through a
    // pointer. The first call after a controller change therefore resets the values and makes the
    // hook instances.
    const Data* data = bind(*this, *state_);
    std::optional<std::size_t> index = data ? data->parameterIndex(name) : std::nullopt;
    if (!index) {
        warnUnknown(*this, *state_, name);
        return false;
    }
    return state_->values[*index];
}

std::string Animator::currentState() const {
    // Answers from the bound controller. After a swap it still names the old state until something
    // binds the new controller, and then gives an empty string until update enters the initial
    // state.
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

// The filter given to World::kept. animateAll's static_cast relies on it letting through nothing
// but animators.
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
        // A window that rests wakes for the animator's next picture.
        const double next = Animator::State::nextChangeIn(*a);
        if (next < std::numeric_limits<double>::infinity()) {
            engine.wantFrameBy(engine.now() + next);
        }
    }
    due.clear();
}

// The constant exists for its initialiser, which registers the plugin while static objects are
// being set up. The hook added there holds a reference to its engine.
[[maybe_unused]] const bool animationPlugin = engine::registerPlugin(
    engine::FrameOrder::Animation,
    [](engine::Engine& e) { e.addHook(engine::Hook::AfterFrame, [&e] { animateAll(e); }); });

}  // namespace
}  // namespace ft
