// Life cycle of scenes, objects and components: creation on first activation,
// enable and disable, start, the per-frame calls and deferred destruction.
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/access.h"
#include "engine/core/engine.h"
#include "engine/core/kind_registry.h"
#include "engine/core/scheduler.h"
#include "platform/kind.h"
#include "platform/log.h"

namespace ft::engine {
namespace {

// Depth-first over an object and those of its descendants whose own flags
// are on all the way up to it: the part of the tree that switches with it.
void forActiveSubtree(GameObject& object, const std::function<void(GameObject&)>& fn) {
    // The starting object is visited without a look at its own flag: when objectBecameInactive()
    // walks from here, that flag may already be off.
    fn(object);
    // Children may be added by the callbacks; index, do not hold iterators.
    for (std::size_t i = 0; i < object.children().size(); ++i) {
        GameObject& child = *object.children()[i];
        // A child that is off itself was inactive before the switch and stays so, and everything
        // below it with it.
        if (child.activeSelf()) {
            forActiveSubtree(child, fn);
        }
    }
}

// Ignores the active flags, since destruction takes inactive descendants too. Parents come before
// their children, and indexing allows for children added by the callback.
void forSubtree(GameObject& object, const std::function<void(GameObject&)>& fn) {
    fn(object);
    for (std::size_t i = 0; i < object.children().size(); ++i) {
        forSubtree(*object.children()[i], fn);
    }
}

// A family is a match function, and its position in this list is its number. The list is shared by
// all worlds and entries are never removed, so a number stays valid once given.
std::vector<ComponentMatch>& families() {
    static std::vector<ComponentMatch> all;
    return all;
}

bool inLoadedScene(const GameObject& object) {
    return object.scene().isLoaded();
}

// The address of this function is what callFrame() passes to kept(), which makes the components
// with per-frame work a family like any other.
bool hasFrameWork(const Component& c) {
    return c.kind().runsEachFrame();
}

}  // namespace

// Takes a component as far up as its flags allow: onCreate once in its life, then onEnable each
// time it goes live. onStart is only queued here and runs in startPending().
void World::bringUp(Component& c) {
    if (!ComponentAccess::created(c)) {
        // Marked before the call, so an onCreate that switches its own object off and on does not
        // get created a second time.
        ComponentAccess::setCreated(c);
        World::guarded(c, "onCreate", [&c] { c.onCreate(); });
    }
    // Tested after onCreate, which may have disabled the component, requested its destruction, or
    // already brought it live through a nested call.
    if (c.enabled() && !ComponentAccess::live(c) && !ComponentAccess::destroyPending(c)) {
        ComponentAccess::setLive(c, true);
        if (!ComponentAccess::started(c)) {
            // A component switched off and on again before its start is queued twice;
            // startPending() drops the duplicate.
            awaitingStart_.push_back(&c);
        }
        World::guarded(c, "onEnable", [&c] { c.onEnable(); });
    }
}

namespace {

// The live flag makes this safe to repeat: it is cleared before onDisable, so a nested or later
// call finds nothing to do. Routines are not stopped here; the callers that want that do it
// themselves.
void bringDown(Component& c) {
    if (ComponentAccess::live(c)) {
        ComponentAccess::setLive(c, false);
        World::guarded(c, "onDisable", [&c] { c.onDisable(); });
    }
}

}  // namespace

World::World(Engine& engine) : engine_(engine) {}

// Unloads in the body, while the lists and failure records that the callbacks and teardown use
// still exist.
World::~World() {
    unloadAll();
}

// With two scenes of one name, the one loaded first is found.
Scene* World::find(std::string_view name) const {
    for (const auto& s : scenes_) {
        if (s->name() == name) {
            return s.get();
        }
    }
    return nullptr;
}

// Takes ownership of the scene and brings its active objects up before returning, so onCreate and
// onEnable have run by then, but onStart has not.
Scene& World::addScene(std::unique_ptr<Scene> scene, LoadMode mode) {
    if (mode == LoadMode::Single) {
        // The old scenes are fully taken down before the new one joins, so their onDestroy comes
        // before its first onCreate.
        unloadAll();
        engine_.restartSceneClock();
    }
    Scene& added = *scene;
    scenes_.push_back(std::move(scene));
    SceneAccess::setOrder(added, ++scenesLoaded_);
    // Must come before the objects are brought up: objectBecameActive() does nothing for a scene
    // that is not loaded.
    SceneAccess::setLoaded(added, true);
    if (mode == LoadMode::Single || !active_) {
        active_ = &added;
    }
    // Everything joins the kept lists before the first callback can ask them.
    auto& objects = SceneAccess::objects(added);
    for (const auto& o : objects) {
        keepObject(*o);
    }
    // Roots only: bringing a root up walks its active children. The list may
    // grow while components create objects, so index it.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        GameObject& o = *objects[i];
        if (!o.parent()) {
            objectBecameActive(o);
        }
    }
    return added;
}

// Works in passes over the whole scene: the live components of active objects get onDisable before
// the first onDestroy, so onDisable can still reach its neighbours. A scene this world does not
// hold is ignored.
void World::unload(Scene& scene) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const auto& s) { return s.get() == &scene; });
    if (it == scenes_.end()) {
        return;
    }
    // onDisable and onDestroy may add objects and components to the scene as
    // it goes: index the lists, so those are taken down too.
    auto& objects = SceneAccess::objects(scene);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        GameObject& o = *objects[i];
        if (o.activeInHierarchy()) {
            auto& components = ObjectAccess::components(o);
            for (std::size_t j = 0; j < components.size(); ++j) {
                bringDown(*components[j]);
            }
        }
    }
    // Inactive objects are included here, because their components may have been created earlier
    // and are then owed an onDestroy.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        auto& components = ObjectAccess::components(*objects[i]);
        for (std::size_t j = 0; j < components.size(); ++j) {
            tearDown(*components[j]);
        }
    }
    for (auto& o : objects) {
        ObjectAccess::expire(*o);
    }
    // Has to run while the objects still exist, since it asks each listed component and object for
    // its scene.
    forgetScene(scene);
    SceneAccess::setLoaded(scene, false);
    SceneAccess::expire(scene);
    // Ownership is moved out first, so by the time the scene is freed the list no longer holds it
    // and the active scene has moved on to the oldest one left, or to null.
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    if (active_ == &scene) {
        active_ = scenes_.empty() ? nullptr : scenes_.front().get();
    }
    owned.reset();
}

// Newest scene first, the reverse of the order they were added in.
void World::unloadAll() {
    while (!scenes_.empty()) {
        unload(*scenes_.back());
    }
}

// Does nothing while a parent is off or the scene is not loaded yet; the walk then happens when
// the parent is switched on or addScene() reaches the root.
void World::objectBecameActive(GameObject& object) {
    if (!inLoadedScene(object) || !object.activeInHierarchy()) {
        return;
    }
    // A callback may switch the object (or a parent) off again: stop there.
    forActiveSubtree(object, [this](GameObject& o) {
        auto& components = ObjectAccess::components(o);
        for (std::size_t i = 0; i < components.size() && o.activeInHierarchy(); ++i) {
            bringUp(*components[i]);
        }
    });
}

void World::objectBecameInactive(GameObject& object) {
    if (!inLoadedScene(object)) {
        return;
    }
    // onDisable may add components, or switch the object back on: index the
    // list, and stop once the object is on again.
    forActiveSubtree(object, [](GameObject& o) {
        auto& components = ObjectAccess::components(o);
        for (std::size_t i = 0; i < components.size() && !o.activeInHierarchy(); ++i) {
            bringDown(*components[i]);
            // Stops routines even on components that were not live. Disabling a single component,
            // by contrast, leaves its routines running.
            components[i]->stopAllRoutines();
        }
    });
}

void World::componentAdded(Component& component) {
    // Listed before any callback, so a search made from its own onCreate can already find it.
    keep(component);
    GameObject& o = component.gameObject();
    if (o.destroyPending()) {
        // Added to an object on its way out: it goes with the object, uncreated.
        ComponentAccess::setDestroyPending(component);
        return;
    }
    if (inLoadedScene(o) && o.activeInHierarchy()) {
        bringUp(component);
    }
}

void World::componentEnabledChanged(Component& component) {
    GameObject& o = component.gameObject();
    // An uncreated component needs nothing here: bringUp() reads its enabled flag once it has
    // created it.
    if (!inLoadedScene(o) || !o.activeInHierarchy() || !ComponentAccess::created(component)) {
        return;
    }
    if (component.enabled()) {
        bringUp(component);
    } else {
        bringDown(component);
    }
}

// Marks the whole subtree at once but queues only its top, as destroyObjectNow() walks down again.
// A later request for a descendant returns at once because it is already marked.
void World::requestDestroy(GameObject& object) {
    if (object.destroyPending()) {
        return;
    }
    forSubtree(object, [](GameObject& o) {
        ObjectAccess::setDestroyPending(o);
        for (auto& c : ObjectAccess::components(o)) {
            // The mark keeps bringUp() from enabling the component while it waits for the flush.
            ComponentAccess::setDestroyPending(*c);
        }
    });
    destroyObjects_.emplace_back(object);
}

void World::requestDestroy(Component& component) {
    if (ComponentAccess::destroyPending(component)) {
        return;
    }
    ComponentAccess::setDestroyPending(component);
    destroyComponents_.emplace_back(component);
}

// The order matters: onDisable, then routines, then onDestroy, which is owed only to a component
// that had its onCreate. Memory is freed later by the caller.
void World::tearDown(Component& c) {
    bringDown(c);
    c.stopAllRoutines();
    if (ComponentAccess::created(c)) {
        guarded(c, "onDestroy", [&c] { c.onDestroy(); });
    }
    // Failure records are keyed by address, which a later component may be given; without this it
    // would inherit the old record.
    failures_.forget(&c);
    ComponentAccess::expire(c);
}

void World::flushDestroyed() {
    // onDestroy may ask for more destruction; keep going until nothing is left.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // The queue is moved out before the loop, so requests made by callbacks land in the member
        // list for the next round instead of growing the one being walked.
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& ref : components) {
            Component* c = ref.get();
            // The component may have gone with its object in an earlier round.
            if (!c) {
                continue;
            }
            tearDown(*c);
            // Must precede the erase below, which frees the component while the kept lists and the
            // scheduler would still point to it.
            forget(*c);
            auto& list = ObjectAccess::components(c->gameObject());
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& ref : objects) {
            if (GameObject* o = ref.get()) {
                destroyObjectNow(*o);
            }
        }
    }
}

// Takes down the whole subtree, then collects it again before freeing, because onDisable and
// onDestroy may have changed it. The object is gone on return.
void World::destroyObjectNow(GameObject& object) {
    std::vector<GameObject*> doomed;
    forSubtree(object, [&](GameObject& o) { doomed.push_back(&o); });
    for (GameObject* o : doomed) {
        auto& components = ObjectAccess::components(*o);
        for (std::size_t i = 0; i < components.size(); ++i) {
            tearDown(*components[i]);
        }
    }
    // Objects made under the doomed ones meanwhile go with them, uncreated.
    doomed.clear();
    forSubtree(object, [&](GameObject& o) { doomed.push_back(&o); });
    for (GameObject* o : doomed) {
        forgetObject(*o);
        ObjectAccess::expire(*o);
    }
    if (GameObject* parent = object.parent()) {
        auto& siblings = ObjectAccess::children(*parent);
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
    }
    auto& objects = SceneAccess::objects(object.scene());
    // The scene's list owns the objects, parents hold plain pointers to children. Erasing all
    // doomed ones in one pass frees the subtree, so nothing after this may touch the object.
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [&](const auto& p) {
                                     return std::find(doomed.begin(), doomed.end(), p.get()) !=
                                            doomed.end();
                                 }),
                  objects.end());
}

// Visits inactive objects and disabled components too. It holds iterators, so the callback must
// not add or remove scenes, objects or components.
void World::forEachComponent(const std::function<void(Component&)>& fn) const {
    for (const auto& scene : scenes_) {
        for (const auto& o : scene->objects()) {
            for (const auto& c : o->components()) {
                fn(*c);
            }
        }
    }
}

// Compares function addresses, and gives an unseen function the next number: with three families
// known, a new one becomes 3.
std::size_t familyOf(ComponentMatch match) {
    auto& all = families();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == match) {
            return i;
        }
    }
    all.push_back(match);
    return all.size() - 1;
}

ComponentMatch familyMatch(std::size_t family) {
    return families().at(family);
}

std::size_t familyCount() {
    return families().size();
}

// The answer is worked out on one component and reused for all of its kind, so a match function
// must depend on the kind alone. Only families added since the last call are tested: with 3
// checked and 5 present, it tests 3 and 4.
const std::vector<std::size_t>& World::familiesOf(const Component& component) {
    KindFamilies& known = kindFamilies_[&component.kind()];
    for (; known.checked < families_.size(); ++known.checked) {
        if (familyMatch(known.checked)(component)) {
            known.members.push_back(known.checked);
        }
    }
    return known.members;
}

const std::vector<Component*>& World::kept(ComponentMatch match) {
    const std::size_t family = familyOf(match);
    if (family >= families_.size()) {
        // A family asked for the first time: one pass over what is loaded.
        const std::size_t before = families_.size();
        // Other families may have been numbered without being asked for here: going from 2 lists
        // to family 4 makes room for 2, 3 and 4, and the pass fills all three.
        families_.resize(family + 1);
        forEachComponent([&](Component& c) {
            const auto& members = familiesOf(c);
            // Members are in rising order, so walking backwards stops at the first older family,
            // whose list already holds the component.
            for (auto it = members.rbegin(); it != members.rend() && *it >= before; ++it) {
                families_[*it].insert(c);
            }
        });
    }
    // Copy the list before running callbacks: they can change it, and a resize for a new family
    // can move it.
    return families_[family].items();
}

const std::vector<GameObject*>& World::tagged(std::string_view tag) const {
    // Lets an unknown tag return a reference without adding an empty entry to the map.
    static const std::vector<GameObject*> none;
    auto it = tagged_.find(tag);
    return it == tagged_.end() ? none : it->second.items();
}

void World::keep(Component& component) {
    for (std::size_t family : familiesOf(component)) {
        families_[family].insert(component);
    }
    engine_.scheduler().track(component);
}

void World::forget(Component& component) {
    for (std::size_t family : familiesOf(component)) {
        families_[family].erase(component);
    }
    if (!ComponentAccess::started(component)) {
        std::erase(awaitingStart_, &component);
    }
    engine_.scheduler().forget(component);
}

void World::keepObject(GameObject& object) {
    tagged_[object.tag()].insert(object);
    for (const auto& c : object.components()) {
        keep(*c);
    }
}

// Looks the object up under its current tag, so it must still be the one it was listed with.
void World::forgetObject(GameObject& object) {
    for (const auto& c : object.components()) {
        forget(*c);
    }
    auto it = tagged_.find(object.tag());
    if (it != tagged_.end()) {
        it->second.erase(object);
    }
}

void World::objectAdded(GameObject& object) {
    keepObject(object);
}

// Needs the old tag passed in, because the object already carries the new one.
void World::tagChanged(GameObject& object, const std::string& before) {
    auto it = tagged_.find(before);
    if (it != tagged_.end()) {
        it->second.erase(object);
    }
    tagged_[object.tag()].insert(object);
}

// Sweeps each list once for the whole scene instead of removing its objects one by one.
void World::forgetScene(const Scene& scene) {
    for (auto& list : families_) {
        list.eraseIf([&](const Component* c) { return &c->gameObject().scene() == &scene; });
    }
    for (auto& [tag, list] : tagged_) {
        list.eraseIf([&](const GameObject* o) { return &o->scene() == &scene; });
    }
    std::erase_if(awaitingStart_,
                  [&](const Component* c) { return &c->gameObject().scene() == &scene; });
    engine_.scheduler().forgetScene(scene);
}

void World::startPending() {
    // In stable order, as the components stand in the world; those made live
    // by an onStart of this pass wait for the next one.
    starting_.swap(awaitingStart_);
    awaitingStart_.clear();
    std::sort(starting_.begin(), starting_.end(),
              [](const Component* a, const Component* b) { return stableKey(*a) < stableKey(*b); });
    starting_.erase(std::unique(starting_.begin(), starting_.end()), starting_.end());
    // Destruction waits for the end of the frame, so these stay valid.
    for (Component* c : starting_) {
        // An earlier onStart may have switched this one off. It is not lost: still unstarted, it
        // is queued again by bringUp() when it next goes live.
        if (ComponentAccess::live(*c) && !ComponentAccess::started(*c)) {
            // Set before the call, so an onStart that throws is not tried again.
            ComponentAccess::setStarted(*c);
            guarded(*c, "onStart", [c] { c->onStart(); });
        }
    }
    starting_.clear();
}

void World::callFrame() {
    // Only components with per-frame work, and only those due when the pass
    // begins: one switched on by an earlier onFrame waits for the next frame.
    due_.clear();
    // Copied out first, since onFrame may add components and so change the kept list. Requiring a
    // started component puts onStart before the first onFrame.
    for (Component* c : kept(&hasFrameWork)) {
        if (ComponentAccess::live(*c) && ComponentAccess::started(*c)) {
            due_.push_back(c);
        }
    }
    for (Component* c : due_) {
        // Asked again just before the call, as an earlier onFrame in this pass may have disabled
        // the component or requested its destruction.
        if (ComponentAccess::live(*c) && !ComponentAccess::destroyPending(*c)) {
            guardedEachFrame(*c, "onFrame", [c] { c->onFrame(); });
        }
    }
    due_.clear();
}

void World::callDrag(GameObject& object) {
    dragged_.clear();
    // Works on a copy because onDrag may add components to the object being walked.
    for (const auto& c : object.components()) {
        dragged_.push_back(c.get());
    }
    for (Component* c : dragged_) {
        if (ComponentAccess::live(*c) && ComponentAccess::started(*c) &&
            !ComponentAccess::destroyPending(*c)) {
            guardedEachFrame(*c, "onDrag", [c] { c->onDrag(); });
        }
    }
    dragged_.clear();
}

// For stages outside the per-frame calls: with no failure record passed, each failure is logged
// directly.
void World::guarded(Component& component, const char* stage, const std::function<void()>& fn) {
    run(component, stage, fn, nullptr);
}

void World::guardedEachFrame(Component& component, const char* stage,
                             const std::function<void()>& fn) {
    // The record of repeated failures belongs to the current engine's world; with no current
    // engine, failures are logged directly.
    Engine* engine = Engine::currentOrNull();
    run(component, stage, fn, engine != nullptr ? &engine->world().failures_ : nullptr);
}

// Exceptions end here, so one failing component does not keep the others from their calls. With a
// record, success is reported as well as failure, under the same component and stage.
void World::run(Component& component, const char* stage, const std::function<void()>& fn,
                RepeatedFailures* failures) {
    std::string why;
    try {
        fn();
        if (failures != nullptr) {
            failures->worked(&component, stage);
        }
        return;
    } catch (const std::exception& e) {
        why = e.what();
    } catch (...) {
        why = "unknown exception";
    }
    const std::string who = component.describe() + " " + stage;
    if (failures != nullptr) {
        failures->failed(&component, stage, log::Level::Error, who, who + ": " + why);
    } else {
        log::error(who + ": " + why);
    }
}

}  // namespace ft::engine
