// Components: the small behaviours attached to scene objects.
//
// Life cycle, as the engine runs it:
//   onBuilt   once, when the component was read from a scene file, on the
//             thread that read it (often not the main thread), after its
//             fields and references are set and before its scene joins the
//             game. Work that can be done ahead of time goes here: on the
//             component's own data and on the assets it refers to, never
//             on the world, the clock, input or another scene. It may be
//             skipped (a component made in code never gets it) and may
//             fail without a word, so everything it does must also be done
//             where it is needed when it was not.
//   onCreate  once, when the object is first active in its hierarchy
//   onEnable  each time the component becomes active and enabled
//   onStart   once, at the start of the first frame after it became active
//             and enabled, before its first onFrame
//   onFrame   once per frame while its object is active and it is enabled
//   onDrag    once per frame while a press that began over the object's
//             collider is held
//   onDisable each time it stops being active and enabled
//   onDestroy once, at the end of the frame in which it (or its object) was
//             destroyed, or when its scene is unloaded
// An exception out of any of these is caught by the engine, which logs one
// error line naming the object and the component and goes on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ref.h"
#include "platform/routine.h"

namespace ft {

class GameObject;
class ComponentKind;

class Component : public Trackable {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const;
    const ComponentKind& kind() const;
    const std::string& kindName() const;
    std::string describe() const override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an object that is active in its hierarchy.
    bool isActiveAndEnabled() const;

    // Destroys this component at the end of the frame.
    void destroy();

    // Runs `routine` now up to its first wait; later frames resume it.
    void startRoutine(Routine routine);
    void stopAllRoutines();
    std::size_t routineCount() const;

    // Calls this component's method `method` (published in its kind) after
    // `seconds` of game clock. The call is dropped if the component is
    // destroyed first; it still runs while the object is switched off.
    void callLater(std::string_view method, float seconds);
    void cancelCalls(std::string_view method);

    // Calls a published method of this component by name, at once.
    // Unknown names and unsuitable arguments are logged as errors.
    void callMethod(std::string_view method);

    virtual void onBuilt() {}
    // The scene file named an asset for `field` that could not be read, of
    // a kind a scene starts without (a sound, a video): the field is empty,
    // and one error line said why. Called while the scene is built.
    virtual void onLeftOut(std::string_view /*field*/) {}
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onFrame() {}
    virtual void onDrag() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class ComponentAccess;

    GameObject* object_ = nullptr;
    const ComponentKind* kind_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;  // onEnable ran and onDisable has not
    bool destroyPending_ = false;
    // Where the component stands in the world's stable order among those of
    // its object: components are numbered as they are attached.
    unsigned long long order_ = 0;
    std::vector<Routine> routines_;
};

}  // namespace ft
