// The stage timer: one start stamp for the whole run, and the records of a
// stage's completion time written under its stage name.
#pragma once

#include <string>

#include "platform/component.h"

namespace ft::records {

class SaveData : public Component {
public:
    // The game clock when timing began: one value for the whole run, kept by
    // the running engine (platform/service.h), so each engine starts from 0.
    static float& startTimestamp();

    // The stage name the records are kept under.
    std::string nameStage;

    void StartTimeStamp();
    // Measures the time since the stamp and writes every record key before
    // it returns, since callers load another scene straight after.
    void Activate();
    void GetElaspedTime();
    void saveTime();

    // True only while Activate measures and writes.
    bool isActive() const { return isActive_; }
    // The last measured time in seconds.
    float elaspedTime() const { return elaspedTime_; }
    // The last measured time as the boards show it.
    const std::string& debugTime() const { return debugTime_; }

private:
    bool isActive_ = false;
    // The last measured time, split into whole hours, minutes and seconds.
    float hours = 0.0f;
    float minutes = 0.0f;
    float seconds = 0.0f;
    float elaspedTime_ = 0.0f;
    std::string debugTime_;
};

}  // namespace ft::records
