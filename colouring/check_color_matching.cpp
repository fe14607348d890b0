// Opaque pictures lead straight to the next scene.
#include "colouring/check_color_matching.h"

#include "colouring/sprite_checks.h"
#include "colouring/start_checks.h"
#include "platform/kind.h"
#include "platform/scene.h"

namespace ft::colouring {

// Once onStart has confirmed that every entry of sprites is set, each frame CheckSprite tests
// their alphas and asks for nextScene when all are at least 1. An empty list passes both tests, so
// such a stage ends on its first frame.
FT_COMPONENT(CheckColor_Matching, "CheckColor_Matching") {
    k.field("sprites", &CheckColor_Matching::sprites);
    k.field("nextScene", &CheckColor_Matching::nextScene);
    k.method("CheckSprite", &CheckColor_Matching::CheckSprite);
}

void CheckColor_Matching::onStart() {
    checkAtStart(*this, [this] { needAll(sprites, "sprites"); });
}

void CheckColor_Matching::onFrame() {
    CheckSprite();
}

void CheckColor_Matching::CheckSprite() {
    if (allOpaque(sprites, "sprites")) {
        scenes::load(nextScene);
    }
}

}  // namespace ft::colouring
