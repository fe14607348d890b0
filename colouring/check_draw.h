// A picture on the picture screen: its stored drawn flag decides whether the
// not-done or the done button shows; scene controls set the flag and clear
// the flags of all pictures.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace ft::colouring {

class CheckDraw : public Component {
public:
    // The stored key of this picture's drawn flag: "AlarmClock", "Ball" or "Fan".
    std::string Key;
    // Optional: the not-done button; without it nothing happens at start.
    Ref<GameObject> ButtonBFDraw;
    // The done button, shown once the flag is set.
    Ref<GameObject> ButtonAFDraw;

    void onStart() override;

    void CheckIsDraw();
    // Stores 1 under Key.
    void SaveIsDraw();
    // Deletes the drawn flags of every picture; the buttons change when the
    // screen next starts.
    void ResetIsDraw();
};

}  // namespace ft::colouring
