// Drawing the interface over the world (see engine/ui_draw.h).
#include "engine/ui_draw.h"

namespace ft::engine {

void drawInterface(SDL_Renderer* renderer, int screenW, int screenH) {
    (void)renderer;
    (void)screenW;
    (void)screenH;
}

void releaseInterfaceTextures(SDL_Renderer* renderer) { (void)renderer; }

}  // namespace ft::engine
