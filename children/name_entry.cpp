// The name screen: typing, the keys on screen, and storing the name.
#include "children/name_entry.h"

#include <optional>

#include "children/child_name.h"
#include "children/child_pictures.h"
#include "platform/asset.h"
#include "platform/children.h"
#include "platform/input.h"
#include "platform/kind.h"
#include "platform/utf8.h"
#include "records/shown_language.h"

namespace ft::kids {

// Edits the current child's name as UTF-8 in name_, and stores it when Done accepts it. Keys on
// screen and the typing that onFrame collects meet in the same methods, so both follow the same
// limits. Each edit redraws through show(), which hides the messages; refuse() redraws first and
// then shows its own, which therefore lasts until the next redraw. Text input is opened again on
// each frame and stopped when the screen is left or disabled.
FT_COMPONENT(NameEntry, "NameEntry") {
    k.field("field", &NameEntry::field);
    k.field("picture", &NameEntry::picture);
    k.field("tooLong", &NameEntry::tooLong);
    k.field("taken", &NameEntry::taken);
    k.field("notText", &NameEntry::notText);
    k.field("invisible", &NameEntry::invisible);
    k.field("notSaved", &NameEntry::notSaved);
    k.field("pages", &NameEntry::pages);
    k.field("back", &NameEntry::back);
    k.method("Press", &NameEntry::Press);
    k.method("Type", &NameEntry::Type);
    k.method("Delete", &NameEntry::Delete);
    k.method("Done", &NameEntry::Done);
    k.method("Cancel", &NameEntry::Cancel);
    k.method("ShowPage", &NameEntry::ShowPage);
}

namespace {

// Hands back a copy, which does not depend on the list it was found in, or nothing when no child
// has the current id.
std::optional<children::Child> currentChild() {
    for (const children::Child& child : children::all()) {
        if (child.id == children::current()) {
            return child;
        }
    }
    return std::nullopt;
}

}  // namespace

void NameEntry::onStart() {
    const std::optional<children::Child> child = currentChild();
    name_ = child ? child->name : "";
    if (child) {
        if (Image* image = picture.get()) {
            sprite_ = assets::load<Sprite>(picturePath(child->picture));
            image->setSprite(sprite_);
        }
    }
    // Until this is set, onEnable leaves the opening of the field to onStart; later enablings open
    // it themselves.
    started_ = true;
    ShowPage(0);
    openField();
    show();
}

void NameEntry::onEnable() {
    if (started_) {
        openField();
    }
}

void NameEntry::onDisable() {
    input::stopTextInput();
}

void NameEntry::openField() {
    // Stays an empty rectangle at 0, 0 when there is no field or it has no rectangle.
    Rect where{0.0f, 0.0f, 0.0f, 0.0f};
    if (Text* text = field.get()) {
        if (const RectTransform* rect = text->gameObject().getComponent<RectTransform>()) {
            where = rect->screenRect();
        }
    }
    input::startTextInput({where.x, where.y}, {where.width, where.height});
}

void NameEntry::onFrame() {
    openField();  // where the field is now, after a change of the window's size
    for (const Typed& typed : input::typed()) {
        if (!typed.isKey()) {
            Type(typed.text);
        } else if (typed.key == Key::Backspace) {
            Delete();
        } else if (typed.key == Key::Enter) {
            if (Done()) {
                return;  // the screen that opened this one is on its way
            }
        } else {
            // Any key but Backspace and Enter leaves the screen, and what else was typed in this
            // frame is dropped.
            Cancel();
            return;
        }
    }
    // A composition can change without anything being typed, so it is compared with the one last
    // drawn. Redrawing on every frame instead would hide a refusal's message at once.
    if (input::composing() != shownComposition_) {
        show();
    }
}

void NameEntry::Press(std::string key) {
    // Only a single byte from A to Z is made small, so Thai and Chinese keys, several bytes each,
    // pass unchanged. Pressing A, N, N on an empty name gives "Ann".
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z' && !name_.empty() &&
        name_.back() != ' ') {
        key[0] = static_cast<char>(key[0] - 'A' + 'a');
    }
    Type(std::move(key));
}

void NameEntry::Type(std::string text) {
    // Decoded so that the limit counts code points and not bytes: a Thai letter takes three bytes
    // but counts as one.
    const std::optional<std::u32string> now = utf8::decode(name_);
    const std::optional<std::u32string> added = utf8::decode(text);
    if (!now || !added) {
        refuse(notText.get());
        return;
    }
    // A text that does not fit is refused whole: two characters with room for one add neither.
    if (now->size() + added->size() > static_cast<std::size_t>(kMaxNameLength)) {
        refuse(tooLong.get());
        return;
    }
    name_ += text;
    show();
}

void NameEntry::Delete() {
    std::optional<std::u32string> points = utf8::decode(name_);
    if (points && !points->empty()) {
        points->pop_back();  // one code point: a Thai mark goes before its letter
        name_ = utf8::encode(*points);
    } else if (!points) {
        // A name that does not decode cannot be shortened by a code point. Emptying it lets typing
        // go on, since Type refuses everything while name_ is not valid text.
        name_.clear();
    }
    show();
}

bool NameEntry::Done() {
    // From here on checked.name is what counts, both for the comparison and for storing, not
    // name_.
    const CheckedName checked = checkName(name_, children::current(), children::all());
    switch (checked.problem) {
        case NameProblem::NotText:
            refuse(notText.get());
            return false;
        case NameProblem::TooLong:
            refuse(tooLong.get());
            return false;
        case NameProblem::Invisible:
            refuse(invisible.get());
            return false;
        case NameProblem::Taken:
            refuse(taken.get());
            return false;
        case NameProblem::None:
            break;
    }
    const std::optional<children::Child> child = currentChild();
    // An unchanged name is not written again, so Done on it cannot end in notSaved. With no
    // current child there is nothing to rename, and the screen is simply left.
    if (child && child->name != checked.name &&
        !children::rename(children::current(), checked.name)) {
        refuse(notSaved.get());
        return false;
    }
    Cancel();
    return true;
}

// Done leaves through here too, after storing; on its own this drops name_ unsaved.
void NameEntry::Cancel() {
    input::stopTextInput();
    back.require("back").click();
}

void NameEntry::ShowPage(int page) {
    // A page number outside the list hides all the pages.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (GameObject* o = pages[i].get()) {
            o->setActive(static_cast<int>(i) == page);
        }
    }
}

// The name so far, then what an input method composes, then the caret; no
// message.
void NameEntry::show() {
    shownComposition_ = input::composing();
    for (GameObject* message :
         {tooLong.get(), taken.get(), notText.get(), invisible.get(), notSaved.get()}) {
        if (message) {
            message->setActive(false);
        }
    }
    if (Text* text = field.get()) {
        text->setText(name_ + shownComposition_ + "|");
    }
}

void NameEntry::refuse(GameObject* message) {
    show();
    if (message) {
        message->setActive(true);
        // Hidden when the screen applied the stored language.
        records::applyStoredLanguage(*message);
    }
}

}  // namespace ft::kids
