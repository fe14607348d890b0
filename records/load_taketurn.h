// The take-turn board: the three logged entries, newest first.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui.h"

namespace ft::records {

class LoadTaketurn : public Component {
public:
    // One label per logged entry, newest first:
    std::vector<Ref<Text>> PlayDate;       // the date of the turn
    std::vector<Ref<Text>> IntervalAfter;  // the games text
    std::vector<Ref<Text>> WaitingTime;    // how long the wait lasted

    void loadDataInitializeTaketurn();

    void onStart() override;
    void onFrame() override { loadDataInitializeTaketurn(); }
};

}  // namespace ft::records
