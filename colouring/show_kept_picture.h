// A done card that shows the child's own colouring: at start its image
// takes the picture kept under Key, if there is one, and otherwise keeps
// the picture the scene gave it.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui.h"

namespace ft::colouring {

class ShowKeptPicture : public Component {
public:
    // The name the picture was kept under (KeepPicture's Key).
    std::string Key;
    // The image that shows it; the object's own when not set.
    Ref<Image> image;

    void onStart() override;
};

}  // namespace ft::colouring
