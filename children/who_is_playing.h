// The "Who is playing?" screen: one big animal picture per child, laid out
// in rows in the middle of the screen; a tap on one makes that child current
// and goes on to the menu. No reading is needed.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/texture.h"

namespace ft::kids {

class WhoIsPlaying : public Component {
public:
    // Buttons with an Image and a RectTransform, one per child at most;
    // those beyond the children are switched off.
    std::vector<Ref<GameObject>> slots;
    // Where a chosen child goes.
    std::string nextScene = "Mainmenu";
    // Layout units between the centres of two pictures.
    float spacing = 230.0f;
    // The most the rows may take, from the top of the first picture to the
    // bottom of the last (0: no limit); more rows than fit are drawn smaller
    // and closer, in proportion, so nine to twelve children stay clear of
    // the title on the shortest screen.
    float height = 0.0f;
    // Layout units from the middle of the screen to the middle of the rows.
    float middle = 0.0f;

    void onStart() override;
    // The child of slot `slot` plays; out of range does nothing.
    void Choose(int slot);
    // The child who played last plays on (the way back to the menu).
    void KeepCurrent();

private:
    std::vector<int> ids_;
    std::vector<Ref<Sprite>> pictures_;  // kept while shown
};

}  // namespace ft::kids
