// The take-turn board: the three logged entries, newest first.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui.h"

namespace ft::records {

class LoadTaketurn : public Component {
public:
    std::vector<Ref<Text>> PlayDate;
    std::vector<Ref<Text>> IntervalAfter;
    std::vector<Ref<Text>> WaitingTime;

    void loadDataInitializeTaketurn();

    void onStart() override;
    void onFrame() override { loadDataInitializeTaketurn(); }
};

}  // namespace ft::records
