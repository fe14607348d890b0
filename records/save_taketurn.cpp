// Take-turn clock and log.
#include "records/save_taketurn.h"

#include <cmath>

#include "platform/kind.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "records/settings_keys.h"

namespace ft::records {
namespace {

// Shows how long the scene has been open and logs that time in three numbered slots of the
// settings. onFrame refreshes debugTime through CurrentTime, and UpdateData stores that same text,
// so a logged time is the one last put on the label. A slot is three separate strings, moved
// together to keep an entry whole.
void shiftSlot(int from, int to) {
    settings::setString(taketurnDateKey(to), settings::getString(taketurnDateKey(from)));
    settings::setString(taketurnTimeKey(to), settings::getString(taketurnTimeKey(from)));
    settings::setString(taketurnGamesKey(to), settings::getString(taketurnGamesKey(from)));
}

}  // namespace

FT_COMPONENT(SaveTaketurn, "SaveTaketurn") {
    k.field("Timetext", &SaveTaketurn::Timetext);
    k.method("UpdateData", &SaveTaketurn::UpdateData);
}

void SaveTaketurn::onFrame() {
    CurrentTime();
    Timetext.require("Timetext").setText(debugTime);
    // The clock's text changes with each whole second.
    time::frameWantedIn(std::floor(rawTime) + 1.0f - rawTime);
}

void SaveTaketurn::CurrentTime() {
    const float x = time::sceneTime();
    const TimeParts parts = splitTime(x);
    min = parts.minutes;
    hours = parts.hours;
    rawTime = x;
    sce = parts.seconds;
    debugTime = timeDisplay(parts);
}

void SaveTaketurn::UpdateData() {
    // The older slot moves first: copying 1 to 2 before this would overwrite slot 2 and leave the
    // same entry in slots 2 and 3.
    shiftSlot(2, 3);
    shiftSlot(1, 2);
    SaveDate();
}

void SaveTaketurn::SaveDate() {
    settings::setString(taketurnDateKey(1), dateDisplay(time::localDate()));
    settings::setString(taketurnTimeKey(1), debugTime);
    settings::setString(taketurnGamesKey(1), kGamesText);
}

}  // namespace ft::records
