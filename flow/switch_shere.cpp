// The take-turn picture's switch.
#include "flow/switch_shere.h"

#include <string>

#include "language/localizable_image.h"
#include "platform/kind.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/settings.h"
#include "records/settings_keys.h"

namespace ft::flow {

// Reads the stored setting once, at start, and matches the image to it; a later change to the
// setting does not reach a picture already started.
FT_COMPONENT(SwitchShere, "SwitchShere") {}

void SwitchShere::onStart() {
    switchButton_ = settings::getInt(records::kSharing, records::kSharingDefaultForPicture);
    log::info(std::to_string(switchButton_));
    // Switches the image component, not the whole object; a stored 2 turns it off just as 0 does.
    gameObject()
        .requireComponent<language::LocalizableImage>("localizable image")
        .setEnabled(switchButton_ == 1);
}

}  // namespace ft::flow
