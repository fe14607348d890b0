// Drawn flags: 1 under the picture's key means done; anything else, or no
// key at all, means not done.
#include "colouring/check_draw.h"

#include <algorithm>

#include "platform/kind.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "records/settings_keys.h"

namespace ft::colouring {

FT_COMPONENT(CheckDraw, "CheckDraw") {
    k.field("Key", &CheckDraw::Key);
    k.field("ButtonBFDraw", &CheckDraw::ButtonBFDraw);
    k.field("ButtonAFDraw", &CheckDraw::ButtonAFDraw);
    k.method("CheckIsDraw", &CheckDraw::CheckIsDraw);
    k.method("SaveIsDraw", &CheckDraw::SaveIsDraw);
    k.method("ResetIsDraw", &CheckDraw::ResetIsDraw);
}

namespace {

// Only the pictures' own keys: a flag under any other key would never be
// cleared by ResetIsDraw.
bool isDrawnFlag(const std::string& key) {
    const auto& flags = records::kDrawnFlags;
    return std::find(flags.begin(), flags.end(), key) != flags.end();
}

void refuse(const CheckDraw& c, const char* what) {
    log::error(c.describe() + " " + what + ": Key \"" + c.Key +
               "\" is not a picture's drawn flag (AlarmClock, Ball or Fan)");
}

}  // namespace

void CheckDraw::onStart() {
    if (ButtonBFDraw.assigned()) {
        CheckIsDraw();
    }
}

void CheckDraw::CheckIsDraw() {
    if (!isDrawnFlag(Key)) {
        refuse(*this, "CheckIsDraw");
        return;
    }
    if (settings::getInt(Key) == 1) {
        // Both looked up first, so a missing one leaves the scene as it was.
        GameObject& notDone = ButtonBFDraw.require("ButtonBFDraw");
        GameObject& done = ButtonAFDraw.require("ButtonAFDraw");
        notDone.setActive(false);
        done.setActive(true);
    }
}

void CheckDraw::SaveIsDraw() {
    if (!isDrawnFlag(Key)) {
        refuse(*this, "SaveIsDraw");
        return;
    }
    settings::setInt(Key, 1);
}

void CheckDraw::ResetIsDraw() {
    for (std::string_view flag : records::kDrawnFlags) {
        settings::deleteKey(flag);
    }
}

}  // namespace ft::colouring
