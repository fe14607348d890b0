// Shows the take-turn picture only while take-turn mode is on.
#pragma once

#include "platform/component.h"

namespace ft::flow {

class SwitchShere : public Component {
public:
    // The stored take-turn value read when it starts.
    int switchButton = 0;
    // Reads "Sharing" (absent reads as 0, off), logs it, and shows its
    // object's localizable image only when it is 1.
    void onStart() override;
};

}  // namespace ft::flow
