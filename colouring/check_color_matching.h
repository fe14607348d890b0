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
    std::vector<Ref<SpriteRenderer>> sprites;
    std::string nextScene;

    void onStart() override;
    void onFrame() override;

    void CheckSprite();
};

}  // namespace ft::colouring
