// The take-turn clock: how long the take-turn scene has been open, shown on a
// label, and the three-entry log written when the child ends the wait.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui.h"

namespace ft::records {

class SaveTaketurn : public Component {
public:
    // Shows debugTime every frame.
    Ref<Text> Timetext;

    void CurrentTime();
    // Shifts slots 2 to 3 and 1 to 2, then writes the new entry in slot 1.
    void UpdateData();
    void SaveDate();

    void onFrame() override;

private:
    // The time the scene has been open, as of this frame, split into whole
    // seconds, minutes and hours.
    float sce = 0.0f;
    float min = 0.0f;
    float hours = 0.0f;
    // The same in seconds.
    float rawTime = 0.0f;
    // The same as the boards show it; the log's time.
    std::string debugTime;
};

}  // namespace ft::records
