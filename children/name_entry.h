// The name screen of the grown-ups' area: the current child's animal, their
// name so far in a field, and keys on screen for a touch screen without a
// keyboard. A keyboard types into the field too, and so does the system's
// input method (Thai, Chinese), whose text being composed shows in the
// field until it is committed. Done (or Enter) stores the name
// (children/child_name.h says which are refused, each with its message),
// Cancel (or Escape) leaves it as it was; both leave by the screen's way
// back, to the screen that opened it.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/texture.h"
#include "platform/ui.h"

namespace ft::kids {

class NameEntry : public Component {
public:
    Ref<Text> field;
    Ref<Image> picture;
    // Shown one at a time when a name is refused: too long, another child's,
    // not text, nothing in it that shows, not saved.
    Ref<GameObject> tooLong;
    Ref<GameObject> taken;
    Ref<GameObject> notText;
    Ref<GameObject> invisible;
    Ref<GameObject> notSaved;
    // The pages of keys, one shown at a time (the first at the start).
    std::vector<Ref<GameObject>> pages;
    // The screen's way back, which Done and Cancel press.
    Ref<Button> back;

    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

    // A key on screen: a Latin letter is a capital at the start of the name
    // and after a space, small otherwise; anything else is typed as it is.
    void Press(std::string key);
    void Type(std::string text);
    void Delete();
    // True when the name was stored and the screen is left.
    bool Done();
    void Cancel();
    void ShowPage(int page);

    const std::string& name() const { return name_; }

private:
    void show();
    void refuse(GameObject* message);
    void openField();

    std::string name_;
    std::string shownComposition_;
    Ref<Sprite> sprite_;
    bool started_ = false;
};

}  // namespace ft::kids
