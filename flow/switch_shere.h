// Shows the take-turn picture only while take-turn mode is on.
#pragma once

#include "platform/component.h"

namespace ft::flow {

class SwitchShere : public Component {
public:
    // Reads "Sharing" (absent reads as 0, off), logs it, and shows its
    // object's localizable image only when it is 1.
    void onStart() override;

    // The stored take-turn value read when it starts.
    int switchButton() const { return switchButton_; }

private:
    int switchButton_ = 0;
};

}  // namespace ft::flow
