// The current child's picture on the menu, which leads back to the "Who is
// playing?" screen. With one child it is not shown, so the menu looks as it
// always has; with more, a run that has not chosen a child yet starts on
// that screen.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/texture.h"

namespace ft::kids {

class ChildBadge : public Component {
public:
    std::string pickerScene = "WhoIsPlaying";

    void onStart() override;
    void ShowPicker();

private:
    Ref<Sprite> picture_;
};

}  // namespace ft::kids
