// The records board: shows each stage's latest and best time and date, and
// clears the whole store on one press.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui.h"

namespace ft::records {

class LoadData : public Component {
public:
    std::vector<Ref<Text>> BestTime;
    std::vector<Ref<Text>> LastTime;
    std::vector<Ref<Text>> BestDate;
    std::vector<Ref<Text>> LastDate;

    void LoadDataInitializeTime();
    void ClearData();

    void onStart() override;
    void onFrame() override { LoadDataInitializeTime(); }
};

}  // namespace ft::records
