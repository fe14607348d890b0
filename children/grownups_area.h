// The grown-ups' area: the row of children (a tap chooses whose records,
// take-turn log and settings the boards and screens reached from here
// show, and who plays next), adding a child, changing the chosen child's
// picture, removing them after a second tap that confirms, and the volumes
// of music and effects (0 to 100 in steps of 10) of the chosen child. An add
// or a removal that cannot be made says so in a line of its own.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/texture.h"
#include "platform/ui.h"

namespace ft::kids {

class GrownupsArea : public Component {
public:
    // One button (Image, RectTransform) per child at most, in rows of six.
    std::vector<Ref<GameObject>> childSlots;
    float slotSpacing = 100.0f;
    float rowTop = 170.0f;  // layout units above the middle of the first row
    // Shown after the first tap on remove; its tap removes the chosen child.
    Ref<GameObject> confirmRemove;
    Ref<Text> musicVolume;
    Ref<Text> effectsVolume;
    // The button to the chosen child's name screen: pressed after a child is
    // added (the screen's Cancel skips naming), and hidden while a removal
    // is asked, whose confirmation takes its place.
    Ref<Button> nameChild;
    // Shown one at a time when a change cannot be made, until the next
    // change: twelve children already; an add that failed (another copy of
    // the game was changing the children, or nothing could be written); a
    // removal that failed (the child plays in another copy of the game, or
    // it could not be saved). They share their line with `exportPath`, which
    // is cleared while one shows.
    Ref<GameObject> full;
    Ref<GameObject> notAdded;
    Ref<GameObject> notRemoved;
    Ref<Text> exportPath;

    void onStart() override;
    void SelectChild(int slot);
    void AddChild();
    void ChangePicture();
    void AskRemove();
    void ConfirmRemove();
    void MusicUp() { changeVolume(true, 10); }
    void MusicDown() { changeVolume(true, -10); }
    void EffectsUp() { changeVolume(false, 10); }
    void EffectsDown() { changeVolume(false, -10); }
    // Hides the message of a refused change (before an export shows its path).
    void HideMessage();

private:
    void show();
    void changeVolume(bool music, int step);
    void refuse(GameObject* message);

    std::vector<int> ids_;
    std::vector<Ref<Sprite>> pictures_;
};

}  // namespace ft::kids
