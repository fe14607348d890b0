// The records board's confirmation before clearing the store.
#include "records/confirm_clear.h"

#include "platform/kind.h"
#include "platform/log.h"
#include "platform/time.h"
#include "records/shown_language.h"

namespace ft::records {

FT_COMPONENT(ConfirmClear, "ConfirmClear") {
    k.field("board", &ConfirmClear::board);
    k.field("question", &ConfirmClear::question);
    k.field("timeout", &ConfirmClear::timeout);
    k.method("Ask", &ConfirmClear::Ask);
    k.method("Confirm", &ConfirmClear::Confirm);
    k.method("Cancel", &ConfirmClear::Cancel);
}

void ConfirmClear::onStart() {
    show(false);
}

void ConfirmClear::Ask() {
    askedAt_ = time::sceneTime();
    show(true);
    // Hidden when the screen applied the stored language.
    applyStoredLanguage(question.require("question"));
}

void ConfirmClear::Confirm() {
    if (!asking_) {
        return;  // no question open: a press that reached here by chance clears nothing
    }
    show(false);
    log::info("records board: cleared after confirmation");
    board.require("board").ClearData();
}

void ConfirmClear::Cancel() {
    show(false);
}

void ConfirmClear::onFrame() {
    if (!asking_) {
        return;
    }
    const float asked = time::sceneTime() - askedAt_;
    if (asked >= timeout) {
        show(false);
    } else {
        time::frameWantedIn(timeout - asked);  // the question goes on time on a still screen
    }
}

void ConfirmClear::show(bool open) {
    asking_ = open;
    question.require("question").setActive(open);
}

}  // namespace ft::records
