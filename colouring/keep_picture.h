// The child's own colouring, kept: the picture as the stage shows it (its
// coloured areas and its outline) drawn into a square image and kept under
// the picture's name, for the picture screen's done card to show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/sprite_renderer.h"

namespace ft::colouring {

class KeepPicture : public Component {
public:
    // The name the picture is kept under: the picture's own ("AlarmClock").
    std::string Key;
    // What makes up the picture, drawn as the stage draws them (by sorting
    // order, then far to near): the areas' overlays and the outline.
    std::vector<Ref<SpriteRenderer>> sprites;
    // Texels on each side of the kept image.
    int size = 512;

    void onBuilt() override;
    void onStart() override;

    // Draws the picture as it shows now and keeps it; bound in the scene
    // to the moment the picture counts as done.
    void SavePicture();
    // The picture as it shows now: size x size RGBA8 texels, row 0 at the
    // bottom, clear around the picture, which fills the square's larger side
    // but for a small border and sits in its middle.
    std::vector<std::uint8_t> Draw() const;

private:
    void keepTexels() const;
};

}  // namespace ft::colouring
