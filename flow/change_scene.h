// The menu's launcher: a category button starts the category's first scene in
// the variant that fits the screen's shape, loaded in the background; other
// buttons load a scene by its complete name.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/routine.h"
#include "platform/scene.h"

namespace ft::flow {

// `base` + "." + the shape code of the screen (the main camera's), for
// the screens made for each shape as the stages are (the grown-ups' area);
// below 1.3, or with no camera, the 4:3 one, the narrowest they serve.
std::string sceneForScreen(std::string_view base);

// The base name of a category's first scene ("CountStraight" for
// "Straight"), or an empty name for a category the game does not have.
std::string_view firstSceneBase(std::string_view nameGame);

class ChangeScene : public Component {
public:
    // The category this button starts, set in the scene: "Straight",
    // "Diagonals", "Curves", "Drawing" or "Matching".
    std::string nameGame;

    // Has the category's first scene built ahead (scenes::prepare).
    void onStart() override;

    // Starts the background load and returns at once. While a category start
    // of any launcher is still loading, a further press is ignored with one
    // log line, so a child's double tap never asks for the scene twice.
    void ChangeFirstScene();
    Routine LoadFirstSceneAsyncchronous();
    // Loads `sceneName` at once, replacing the current scene, and notes
    // which scene opened it, for goBack.
    void changeScene(std::string sceneName);
    // The way back of a screen opened from more than one place: loads the
    // scene that opened this one by changeScene (the menu, the grown-ups'
    // area), or `sceneName` when it was reached another way.
    void goBack(std::string sceneName);

    // The category start still loading, if any (shared by every launcher of
    // the running engine).
    static std::shared_ptr<SceneLoad> pendingStart();
};

}  // namespace ft::flow
