// The drawing stages' shared state: the counter of finished dots or pictures
// and the screen-shape code of the drawing scene, both kept for the whole run.
// Every drawing scene carries one CheckScoreChangeScene, which reads the code
// from the scene's name and starts the counter afresh.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/scene.h"

namespace ft::scratch {

// The colouring scene the drawing stages lead to is this followed by the
// drawing scene's shape code ("Coloring.16_9").
inline constexpr const char* kColouringBase = "Coloring.";

class CheckScoreChangeScene : public Component {
public:
    // Finished dots (a point stage) or pictures (a five-picture stage).
    // Kept by the running engine (platform/service.h), so it outlives the
    // drawing scenes of a run and each engine starts from 0.
    static int& count();
    // The shape code of the last drawing scene that started ("16_9", ...),
    // kept by the running engine like the counter; empty until one starts.
    static std::string& codeName();

    // Sets the counter to 0, so a stage left part-way never carries its
    // count into the next one, and reads and logs the shape code; a scene
    // name without "." leaves the code as it was.
    void onStart() override;

private:
    // The active scene when this component started.
    Ref<Scene> sceneName;
};

}  // namespace ft::scratch
