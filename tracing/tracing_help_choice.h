// One choice of the tracing help control: a picture button that stores its
// value under "TracingHelp" when pressed (0 the game chooses, 1 to 3 a fixed
// level) and shows its mark while that is the stored choice. The control is
// the buttons of one group object, which can stand on any screen.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui.h"

namespace ft::tracing {

class TracingHelpChoice : public Component {
public:
    // Stored when pressed.
    int value = 0;
    // Shown while `value` is the stored choice; optional.
    Ref<Image> mark;

    // The stored choice: 0 while the key is absent or holds anything but 1 to 3.
    static int stored();
    void Choose();

    void onStart() override { showMark(); }
    void onFrame() override { showMark(); }

private:
    void showMark();
};

}  // namespace ft::tracing
