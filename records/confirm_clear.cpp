// The records board's confirmation before clearing the store.
#include "records/confirm_clear.h"

#include "platform/kind.h"
#include "platform/log.h"
#include "platform/time.h"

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

namespace {

// The question was hidden when the screen applied the stored language, so
// its labels take it when they are shown. They are the language folder's,
// which sits above records in the order of game folders (docs/engine.md):
// each is told through the method it publishes, as a scene event tells it.
void applyLanguage(const GameObject& object) {
    for (const auto& component : object.components()) {
        if (component->kindName() == "ChangeLanguage") {
            component->callMethod("SelectLanguage");
        }
    }
    for (const GameObject* child : object.children()) {
        applyLanguage(*child);
    }
}

}  // namespace

void ConfirmClear::Ask() {
    askedAt_ = time::sceneTime();
    show(true);
    applyLanguage(question.require("question"));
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
    if (asking_ && time::sceneTime() - askedAt_ >= timeout) {
        show(false);
    }
}

void ConfirmClear::show(bool open) {
    asking_ = open;
    question.require("question").setActive(open);
}

}  // namespace ft::records
