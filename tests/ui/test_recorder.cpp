// Registers the interface tests' recording component.
#include "ui_fixture.h"

namespace ft::uitest {

FT_COMPONENT(UiTestRecorder, "UiTestRecorder") {
    k.method("Ping", &UiTestRecorder::ping);
    k.method("Note", &UiTestRecorder::note);
    k.method("Value", &UiTestRecorder::value);
}

}  // namespace ft::uitest
