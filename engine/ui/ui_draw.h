// Drawing the interface: every enabled canvas of the current engine, on top
// of the world, by ascending sortingOrder; within a canvas its objects in
// hierarchy order (a parent before its children, later siblings on top).
// Images stretch their sprite's texture rectangle over their rect, tinted by
// their colour (no sprite: a plain rectangle of the colour); labels are
// shaped and placed in their rect by alignment, centred vertically.
//
// The renderer calls this once per frame after the world. Our screen points
// have y up; SDL's have y down: the conversion happens in here.
//
// Also the order and the state the drawing and the interface input share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ref.h"

struct SDL_Renderer;

namespace ft {
class Canvas;
class Component;
class GameObject;
class Image;
class Sprite;
}  // namespace ft

namespace ft::engine {

class Engine;

// Draws the interface of Engine::current() (nothing when there is none) on
// `renderer`, whose output is screenW x screenH pixels; the layout is worked
// out at the engine's screen size and scaled to that. Failures (a missing
// sprite texture, no font for a label) are logged once per message and leave
// that element out; the rest still draws.
void drawInterface(SDL_Renderer* renderer, int screenW, int screenH);

// A key of what drawInterface would draw now on an output of that size:
// equal keys, equal pictures (see engine/draw/picture_key.h).
std::uint64_t interfaceKey(int screenW, int screenH);

// Destroys the SDL textures made for the interface on `renderer`. Call it
// before destroying that renderer: the textures are kept between frames, and
// a renderer destroys its textures with it.
void releaseInterfaceTextures(SDL_Renderer* renderer);

// One object of a canvas, in draw order.
struct InterfaceObject {
    const Canvas* canvas = nullptr;
    GameObject* object = nullptr;
};

// The objects under the active, enabled canvases of an engine, in draw
// order: canvases by ascending sortingOrder (equal ones in scene and object
// order), each canvas object first, then its active descendants depth-first.
// A canvas inside another one is drawn as a canvas of its own. The lists are
// kept between updates, so a steady frame allocates nothing.
class InterfaceOrder {
public:
    // Works the order out again for what `engine` holds now.
    void update(Engine& engine);
    const std::vector<InterfaceObject>& objects() const { return objects_; }

private:
    struct Root {
        int sortingOrder = 0;
        std::size_t at = 0;  // place in stable order, for equal sortingOrders
        const Canvas* canvas = nullptr;
    };
    std::vector<Root> roots_;
    std::vector<InterfaceObject> objects_;
};

// The graphic a button or toggle is pressed through and shows its state on:
// its targetGraphic, or, while none is assigned, the Image on its own
// object. nullptr when there is none or the assigned one is gone.
Image* pressGraphic(const Ref<Image>& targetGraphic, const Component& owner);

// The sprite `image` shows now: the state sprite of an active, enabled
// button that targets it, otherwise its own sprite.
Ref<Sprite> shownSprite(const Image& image);
// False while `image` is the graphic of an active, enabled toggle that is off.
bool imageShown(const Image& image);

}  // namespace ft::engine
