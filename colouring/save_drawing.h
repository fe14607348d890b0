// Records a drawing stage's time once, the frame the shared counter of
// finished pictures is exactly 5.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"
#include "records/save_data.h"

namespace ft::colouring {

class SaveDrawing : public Component {
public:
    // The stage's timer, activated once to write the record.
    Ref<records::SaveData> saveData;

    void onStart() override;
    void onFrame() override;

    // The record is still to be written.
    bool setSave() const { return setSave_; }

private:
    bool setSave_ = true;
};

}  // namespace ft::colouring
