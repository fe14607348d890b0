// Clear behind a confirmation: the board's Clear button only asks; the
// stored data is cleared by a second press, on a confirm button the screen
// places elsewhere, while the question is open. An unanswered question
// closes by itself, so a child's stray tap on Clear leaves nothing armed.
#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "records/load_data.h"

namespace ft::records {

class ConfirmClear : public Component {
public:
    // The board whose ClearData runs on confirmation.
    Ref<LoadData> board;
    // The question with its confirm and keep buttons: shown by Ask, hidden
    // otherwise (its buttons take no press while it is hidden).
    Ref<GameObject> question;
    // Seconds an unanswered question stays open.
    float timeout = 8.0f;

    // Shows the question (again: a repeated Ask restarts its time).
    void Ask();
    // Clears, through the board, only while the question is open; then hides it.
    void Confirm();
    // Hides the question and clears nothing.
    void Cancel();
    bool asking() const { return asking_; }

    void onStart() override;
    void onFrame() override;

private:
    void show(bool open);

    bool asking_ = false;   // whether the question is shown
    float askedAt_ = 0.0f;  // the scene time it was shown at, for the timeout
};

}  // namespace ft::records
