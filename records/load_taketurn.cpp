// Take-turn board: nine labels re-read from the store every frame.
#include "records/load_taketurn.h"

#include "platform/kind.h"
#include "platform/settings.h"
#include "records/label_rows.h"
#include "records/settings_keys.h"

namespace ft::records {

// Copies the take-turn log from the stored settings onto three parallel columns of labels. onStart
// hands each column to checkRows with the slot count, and from then on every frame runs the load
// again, so an entry logged elsewhere appears without this component being called.
FT_COMPONENT(LoadTaketurn, "LoadTaketurn") {
    k.field("PlayDate", &LoadTaketurn::PlayDate);
    k.field("IntervalAfter", &LoadTaketurn::IntervalAfter);
    k.field("WaitingTime", &LoadTaketurn::WaitingTime);
    k.method("loadDataInitializeTaketurn", &LoadTaketurn::loadDataInitializeTaketurn);
}

void LoadTaketurn::onStart() {
    checkRows(*this, "PlayDate", PlayDate, kTaketurnSlots);
    checkRows(*this, "IntervalAfter", IntervalAfter, kTaketurnSlots);
    checkRows(*this, "WaitingTime", WaitingTime, kTaketurnSlots);
}

void LoadTaketurn::loadDataInitializeTaketurn() {
    for (int slot = 1; slot <= kTaketurnSlots; ++slot) {
        // Slots count from 1 in the key names but rows from 0, so slot 1 fills row 0 and slot 3
        // fills row 2.
        const auto row = static_cast<std::size_t>(slot - 1);
        setRow(PlayDate, row, settings::getString(taketurnDateKey(slot), kNoDate));
        setRow(IntervalAfter, row, settings::getString(taketurnGamesKey(slot), kNoGames));
        setRow(WaitingTime, row, settings::getString(taketurnTimeKey(slot), kNoTime));
    }
}

}  // namespace ft::records
