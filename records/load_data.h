// The records board: shows each stage's latest and best time and date, and
// clears the whole store on one press.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui.h"

namespace ft::records {

class LoadData : public Component {
public:
    // One label per stage, in the order of the stage names (settings_keys.h):
    std::vector<Ref<Text>> BestTime;  // the best time
    std::vector<Ref<Text>> LastTime;  // the latest time
    std::vector<Ref<Text>> BestDate;  // the date of the best time
    std::vector<Ref<Text>> LastDate;  // the date of the latest time

    void LoadDataInitializeTime();
    void ClearData();

    void onStart() override;
    void onFrame() override { LoadDataInitializeTime(); }

private:
    // The store's keys of each row, made once: the board reads them every
    // frame, and making them anew would allocate every frame.
    struct RowKeys {
        std::string lastTime;
        std::string bestTime;
        std::string lastDate;
        std::string bestDate;
    };
    std::vector<RowKeys> keys_;
};

}  // namespace ft::records
