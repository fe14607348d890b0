// The chosen child's pictures in the grown-ups' area: each colouring the
// colouring stages kept for them (platform/pictures.h), one per slot; a
// slot whose picture was never coloured shows an empty frame.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/texture.h"
#include "platform/ui.h"

namespace ft::kids {

class ChildGallery : public Component {
public:
    std::vector<std::string> names;  // the kept pictures' names, in slot order
    std::vector<Ref<Image>> slots;

    void onStart() override;

private:
    std::vector<Ref<Texture>> textures_;
    std::vector<Ref<Sprite>> sprites_;
};

}  // namespace ft::kids
