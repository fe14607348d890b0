// The grown-ups' area: the children's row, their changes and the volumes.
#include "children/grownups_area.h"

#include <algorithm>
#include <set>

#include "children/child_name.h"
#include "children/child_pictures.h"
#include "platform/asset.h"
#include "platform/children.h"
#include "platform/kind.h"
#include "platform/settings.h"
#include "records/settings_keys.h"
#include "records/shown_language.h"

namespace ft::kids {

// Turns taps in the area into changes of the stored children and settings, then redraws the screen
// from what is stored. Changes go through children:: or settings::, and show() reads both afresh,
// so between redraws the component holds just ids_, which ties a slot's place to a child's id, and
// pictures_. show() also hides the messages and the confirmation, so a refusal has to come after
// it: a message put up before the redraw would vanish at once.
FT_COMPONENT(GrownupsArea, "GrownupsArea") {
    k.field("childSlots", &GrownupsArea::childSlots);
    k.field("slotSpacing", &GrownupsArea::slotSpacing);
    k.field("rowTop", &GrownupsArea::rowTop);
    k.field("confirmRemove", &GrownupsArea::confirmRemove);
    k.field("musicVolume", &GrownupsArea::musicVolume);
    k.field("effectsVolume", &GrownupsArea::effectsVolume);
    k.field("nameChild", &GrownupsArea::nameChild);
    k.field("full", &GrownupsArea::full);
    k.field("notAdded", &GrownupsArea::notAdded);
    k.field("notRemoved", &GrownupsArea::notRemoved);
    k.field("exportPath", &GrownupsArea::exportPath);
    k.method("SelectChild", &GrownupsArea::SelectChild);
    k.method("AddChild", &GrownupsArea::AddChild);
    k.method("ChangePicture", &GrownupsArea::ChangePicture);
    k.method("AskRemove", &GrownupsArea::AskRemove);
    k.method("ConfirmRemove", &GrownupsArea::ConfirmRemove);
    k.method("MusicUp", &GrownupsArea::MusicUp);
    k.method("MusicDown", &GrownupsArea::MusicDown);
    k.method("EffectsUp", &GrownupsArea::EffectsUp);
    k.method("EffectsDown", &GrownupsArea::EffectsDown);
    k.method("HideMessage", &GrownupsArea::HideMessage);
}

namespace {
// Divides a slot's index into its row: slot 7 is in row 7 / 6 = 1, one slotSpacing below rowTop.
constexpr int kPerRow = 6;
}  // namespace

void GrownupsArea::onStart() {
    show();
}

// The children's row (the chosen one at full colour, the others faded) and
// the chosen child's volumes; no message.
void GrownupsArea::show() {
    HideMessage();
    const std::vector<children::Child> all = children::all();
    // Slots past the last child are hidden, and children past the last slot get neither a button
    // nor an entry in ids_: 3 children in 12 slots give 3, 12 children in 10 slots give 10.
    const int count = static_cast<int>(std::min(all.size(), childSlots.size()));
    const int current = children::current();
    // Rebuilt along with the slots, so that ids_[n] is the child drawn in slot n when SelectChild
    // looks it up.
    ids_.clear();
    pictures_.clear();
    for (int i = 0; i < static_cast<int>(childSlots.size()); ++i) {
        GameObject& slot = childSlots[static_cast<std::size_t>(i)].require("childSlots");
        if (i >= count) {
            slot.setActive(false);
            continue;
        }
        const children::Child& child = all[static_cast<std::size_t>(i)];
        ids_.push_back(child.id);
        // Rows of six, each centred.
        slot.requireComponent<RectTransform>("slot rectangle").anchoredPosition = {
            centredInRow(i, count, kPerRow, slotSpacing),
            rowTop - static_cast<float>(i / kPerRow) * slotSpacing};
        showChild(slot, child, pictures_)
            .setColor({1.0f, 1.0f, 1.0f, child.id == current ? 1.0f : 0.45f});
        slot.setActive(true);
    }
    // A redraw withdraws a removal that was asked. ConfirmRemove acts on whoever is current, so a
    // confirmation left open after another child is chosen would remove the wrong one.
    if (GameObject* confirm = confirmRemove.get()) {
        confirm->setActive(false);
    }
    if (Button* name = nameChild.get()) {
        name->gameObject().setActive(true);
    }
    if (Text* music = musicVolume.get()) {
        music->setText(
            std::to_string(settings::getInt(records::kMusicVolume, records::kVolumeDefault)));
    }
    if (Text* effects = effectsVolume.get()) {
        effects->setText(
            std::to_string(settings::getInt(records::kEffectsVolume, records::kVolumeDefault)));
    }
}

void GrownupsArea::SelectChild(int slot) {
    // A slot with no child drawn in it chooses nobody, yet the redraw below still happens.
    if (slot >= 0 && slot < static_cast<int>(ids_.size())) {
        children::choose(ids_[static_cast<std::size_t>(slot)]);
    }
    show();
}

// A new child gets the first picture no child has, so every child in the
// picker looks different while there are pictures to spare.
void GrownupsArea::AddChild() {
    std::set<int> used;
    for (const children::Child& child : children::all()) {
        // Brought below kPictureCount, so that the search compares it with the same range of
        // numbers it walks through.
        used.insert(child.picture % kPictureCount);
    }
    int picture = 0;
    // Stops at the last picture even when that is taken, which keeps the number in range: with 0,
    // 1 and 3 taken it finds 2, with all taken kPictureCount - 1.
    while (picture < kPictureCount - 1 && used.count(picture) != 0) {
        ++picture;
    }
    // The child starts without a name. It is chosen before the name button is clicked because the
    // name screen edits the current child, and show() has by then brought the button back if an
    // asked removal had hidden it.
    if (const std::optional<int> id = children::add("", picture)) {
        children::choose(*id);
        show();
        if (Button* name = nameChild.get()) {
            name->click();
        }
        return;
    }
    show();
    // The children are counted again after the failed add, to tell a full list from an add that
    // failed for another reason.
    refuse(children::all().size() >= static_cast<std::size_t>(children::kMaxChildren)
               ? full.get()
               : notAdded.get());
}

void GrownupsArea::ChangePicture() {
    const int current = children::current();
    for (const children::Child& child : children::all()) {
        if (child.id == current) {
            // Goes round: after kPictureCount - 1 comes 0. Unlike AddChild, it does not pass over
            // pictures that other children have.
            children::setPicture(current, (child.picture + 1) % kPictureCount);
        }
    }
    show();
}

void GrownupsArea::AskRemove() {
    if (children::all().size() < 2) {
        return;  // the last child stays
    }
    HideMessage();
    GameObject& confirm = confirmRemove.require("confirmRemove");
    confirm.setActive(true);
    // Hidden when the screen applied the stored language.
    records::applyStoredLanguage(confirm);
    if (Button* name = nameChild.get()) {
        name->gameObject().setActive(false);
    }
}

// Removes whoever is current at the second tap. The redraw follows whether or not that worked, so
// the confirmation closes and the row matches what is stored.
void GrownupsArea::ConfirmRemove() {
    const bool removed = children::remove(children::current());
    show();
    if (!removed) {
        refuse(notRemoved.get());
    }
}

void GrownupsArea::HideMessage() {
    for (GameObject* message : {full.get(), notAdded.get(), notRemoved.get()}) {
        if (message) {
            message->setActive(false);
        }
    }
}

void GrownupsArea::refuse(GameObject* message) {
    // With no message to show, the export path keeps the line.
    if (!message) {
        return;
    }
    if (Text* path = exportPath.get()) {
        path->setText("");
    }
    message->setActive(true);
    // Hidden when the screen applied the stored language.
    records::applyStoredLanguage(*message);
}

void GrownupsArea::changeVolume(bool music, int step) {
    const std::string_view key = music ? records::kMusicVolume : records::kEffectsVolume;
    // The same default as in show(), so the first step starts from the number on the screen.
    const int now = settings::getInt(key, records::kVolumeDefault);
    // Held at the ends: 100 + 10 stays 100 and 0 - 10 stays 0, while a stored 95 goes up to 100.
    settings::setInt(key, std::clamp(now + step, 0, 100));
    show();
}

}  // namespace ft::kids
