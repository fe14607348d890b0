// Ends a stage when every listed picture is fully opaque: the next scene
// loads, with no record and no video.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/sprite_renderer.h"

namespace ft::colouring {

class CheckColor_Matching : public Component {
public:
    // The pictures that must all be opaque, set in the scene.
    std::vector<Ref<SpriteRenderer>> sprites;
    // The complete name of the scene loaded once they are.
    std::string nextScene;

    void onStart() override;
    void onFrame() override;

    void CheckSprite();
};

}  // namespace ft::colouring
