// Drawing the interface: every enabled canvas of the current engine, on top
// of the world, by ascending sortingOrder; within a canvas its RectTransform
// objects in hierarchy order (a parent before its children, later siblings on
// top). Images stretch their sprite's texture rectangle over their rect,
// tinted by their colour (no sprite: a plain rectangle of the colour); labels
// are shaped and placed in their rect by alignment, centred vertically.
//
// The renderer calls this once per frame after the world. Our screen points
// have y up; SDL's have y down: the conversion happens in here.
#pragma once

struct SDL_Renderer;

namespace ft::engine {

// Draws the interface of Engine::current() (nothing when there is none).
// Failures (a missing sprite texture, no font for a label) are logged once
// per element and leave that element out; the rest still draws.
void drawInterface(SDL_Renderer* renderer, int screenW, int screenH);

// Forgets the SDL textures made for the interface on `renderer` (call before
// destroying that renderer). Harmless when none were made.
void releaseInterfaceTextures(SDL_Renderer* renderer);

}  // namespace ft::engine
