// The picture screen's done cards, with the child's own colouring on them.
#include "colouring/show_kept_picture.h"

#include "colouring/start_checks.h"
#include "platform/kind.h"
#include "platform/object.h"
#include "platform/pictures.h"
#include "platform/texture.h"

namespace ft::colouring {

FT_COMPONENT(ShowKeptPicture, "ShowKeptPicture") {
    k.field("Key", &ShowKeptPicture::Key);
    k.field("image", &ShowKeptPicture::image);
}

void ShowKeptPicture::onStart() {
    if (!image.assigned()) {
        // Only the fallback lookup runs under checkAtStart: an object without an Image switches
        // this component off and the error goes on to the engine.
        checkAtStart(
            *this, [this] { image = gameObject().requireComponent<Image>("image (the card's)"); });
    }
    Image& shown = image.require("image");
    Ref<Texture> kept = pictures::load(gameObject().scene(), Key);
    // Returning before setSprite is what leaves the scene's own picture on the card.
    if (!kept) {
        return;
    }
    // Sized from the loaded texture, so any saved size is shown whole: KeepPicture's default 512
    // gives a 512 x 512 rect.
    const Rect whole{0.0f, 0.0f, static_cast<float>(kept->width()),
                     static_cast<float>(kept->height())};
    shown.setSprite(Sprite::create(gameObject().scene(), kept, whole, {0.5f, 0.5f}, 100.0f));
}

}  // namespace ft::colouring
