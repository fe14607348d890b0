// The platform functions for time, input, settings, scenes and per-engine
// services, answered by the current engine.
#include "engine/core/asset_cache.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_prefetch.h"
#include "engine/core/world.h"
#include "engine/store/settings_store.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/service.h"
#include "platform/settings.h"
#include "platform/time.h"

namespace ft {
namespace {

// Answers the platform's free functions from whichever engine is current when the call is made.
// Nothing is cached here, so each call goes through this lookup again. Time, input, screen size
// and settings are forwarded with little more than a change of type. Scene calls take two paths:
// loading, unloading and preparing by name go to the scene manager, while questions about what is
// loaded now go to the world. The searches start from lists the world keeps up to date and filter
// them on every call.
engine::Engine& e() {
    return engine::Engine::current();
}

}  // namespace

// The type is erased on the way through: the caller has to cast the result back to the type it
// asked with. The factory is a plain function pointer, so it can carry no captured state.
void* detail::engineService(std::type_index type, std::shared_ptr<void> (*make)()) {
    return e().service(type, make);
}

// Narrowing to float costs precision as the clock grows: past 131072 seconds, neighbouring floats
// are 1/64 s apart. Use gameTimePrecise() for small differences late in a long run.
float time::gameTime() {
    return static_cast<float>(e().now());
}
double time::gameTimePrecise() {
    return e().now();
}
float time::sceneTime() {
    return static_cast<float>(e().sceneTime());
}
float time::deltaTime() {
    return static_cast<float>(e().deltaTime());
}
// Turns a delay into a moment on the engine's clock: 0.5 asked at 12.0 wants a frame by 12.5.
// Zero, negative and NaN delays all fail the comparison and mean now.
void time::frameWantedIn(float seconds) {
    e().wantFrameBy(e().now() + (seconds > 0.0f ? static_cast<double>(seconds) : 0.0));
}
long long time::frameCount() {
    return e().frame();
}
LocalDate time::localDate() {
    return e().localDate();
}

int input::touchCount() {
    return static_cast<int>(e().input().touches().size());
}
Touch input::touch(int index) {
    const auto& touches = e().input().touches();
    // The size is cast to int so that a negative index is compared as signed and caught here.
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        throw std::out_of_range("touch " + std::to_string(index) + " asked for, but " +
                                std::to_string(touches.size()) + " touches are down");
    }
    return touches[static_cast<std::size_t>(index)];
}
// Hands out a reference, not a copy; a caller that wants to compare with a later frame must copy
// the list.
const std::vector<Touch>& input::touches() {
    return e().input().touches();
}
Pointer input::pointer() {
    return e().input().pointer();
}
void input::startTextInput(Vec2 fieldCorner, Vec2 fieldSize) {
    e().input().setTextInput(true, fieldCorner, fieldSize);
}
void input::stopTextInput() {
    e().input().setTextInput(false);
}
bool input::textInputActive() {
    return e().input().textInputActive();
}
const std::vector<Typed>& input::typed() {
    return e().input().typed();
}
const std::string& input::composing() {
    return e().input().composition();
}

// Read from the configuration on each call, not measured from a window.
int screen::width() {
    return e().config().screenWidth;
}
int screen::height() {
    return e().config().screenHeight;
}

int settings::getInt(std::string_view key, int fallback) {
    return e().settings().getInt(key, fallback);
}
float settings::getFloat(std::string_view key, float fallback) {
    return e().settings().getFloat(key, fallback);
}
std::string settings::getString(std::string_view key, std::string_view fallback) {
    return e().settings().getString(key, fallback);
}
void settings::setInt(std::string_view key, int value) {
    e().settings().setInt(key, value);
}
void settings::setFloat(std::string_view key, float value) {
    e().settings().setFloat(key, value);
}
void settings::setString(std::string_view key, std::string_view value) {
    e().settings().setString(key, value);
}
bool settings::hasKey(std::string_view key) {
    return e().settings().has(key);
}
void settings::deleteKey(std::string_view key) {
    e().settings().remove(key);
}
void settings::deleteAll() {
    e().settings().clear();
}

void scenes::load(std::string_view name, LoadMode mode) {
    e().sceneManager().load(name, mode);
}
std::shared_ptr<SceneLoad> scenes::loadInBackground(std::string_view name, LoadMode mode) {
    return e().sceneManager().loadInBackground(name, mode);
}
void scenes::unload(std::string_view name) {
    e().sceneManager().unload(name);
}
void scenes::prepare(std::string_view name) {
    e().sceneManager().prefetch().prepare(name);
}
// Null while no scene is loaded.
Scene* scenes::active() {
    return e().world().active();
}
std::string scenes::activeName() {
    Scene* s = e().world().active();
    return s ? s->name() : std::string();
}
// A scene that is not loaded is ignored without an error, and the active scene stays as it was.
void scenes::setActive(Scene& scene) {
    if (scene.isLoaded()) {
        e().world().setActive(&scene);
    }
}
// The world keeps ownership: the pointers are good only until their scene is unloaded.
std::vector<Scene*> scenes::loaded() {
    std::vector<Scene*> out;
    for (const auto& s : e().world().scenes()) {
        out.push_back(s.get());
    }
    return out;
}
// Additive, so loaded scenes stay, and the new one becomes active only if there was no active
// scene.
Scene& scenes::create(std::string name) {
    return e().world().addScene(std::make_unique<Scene>(std::move(name)), LoadMode::Additive);
}
void scenes::findAllComponents(bool (*match)(const Component&), std::vector<Component*>& out) {
    out.clear();
    for (Component* c : e().world().kept(match)) {
        const GameObject& o = c->gameObject();
        // Only the object's state is tested, so a disabled component on an active object is still
        // found.
        if (o.activeInHierarchy() && !o.destroyPending()) {
            out.push_back(c);
        }
    }
}
// Allocates a new list per call; the overload above lets a frequent caller reuse one.
std::vector<Component*> scenes::findAllComponents(bool (*match)(const Component&)) {
    std::vector<Component*> out;
    findAllComponents(match, out);
    return out;
}
void scenes::findWithTag(std::string_view tag, std::vector<GameObject*>& out) {
    out.clear();
    for (GameObject* o : e().world().tagged(tag)) {
        if (o->activeInHierarchy() && !o->destroyPending()) {
            out.push_back(o);
        }
    }
}
std::vector<GameObject*> scenes::findWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    findWithTag(tag, out);
    return out;
}

}  // namespace ft
