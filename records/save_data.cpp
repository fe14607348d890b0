// Stage timer and best/latest records.
#include "records/save_data.h"

#include "platform/kind.h"
#include "platform/service.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "records/run_history.h"
#include "records/settings_keys.h"

namespace ft::records {

// Measures how long a stage took and stores it as that stage's latest time and, when it qualifies,
// its best. StartTimeStamp sets a stamp shared by every instance, so one object may start the
// clock and another finish it. Activate measures first and saves second, because saveTime reads
// the elaspedTime and debugTime that GetElaspedTime leaves behind.
FT_COMPONENT(SaveData, "SaveData") {
    k.field("nameStage", &SaveData::nameStage);
    k.method("StartTimeStamp", &SaveData::StartTimeStamp);
    k.method("Activate", &SaveData::Activate);
}

namespace {

struct RunStart {
    float at = 0.0f;
};

}  // namespace

float& SaveData::startTimestamp() {
    return service<RunStart>().at;
}

void SaveData::StartTimeStamp() {
    startTimestamp() = time::gameTime();
}

void SaveData::Activate() {
    isActive_ = true;
    GetElaspedTime();
    saveTime();
    isActive_ = false;
}

void SaveData::GetElaspedTime() {
    const float x = time::gameTime() - startTimestamp();
    const TimeParts parts = splitTime(x);
    hours = parts.hours;
    minutes = parts.minutes;
    seconds = parts.seconds;
    elaspedTime_ = x;
    debugTime_ = timeDisplay(parts);
}

void SaveData::saveTime() {
    const std::string& stage = nameStage;
    const float e = elaspedTime_;
    const std::string date = dateDisplay(time::localDate());
    const float best = settings::getFloat(recordKey(stage, suffix::kBestTime));

    // A stored best of 0 or below is no best; an equal time is a new best,
    // so the best's date moves to today.
    bool newBest = true;
    if (e < best || best <= 0.0f) {
        newBest = true;
    } else if (e > best) {
        newBest = false;
    }
    settings::setFloat(recordKey(stage, suffix::kSaveTime), e);
    if (newBest) {
        settings::setFloat(recordKey(stage, suffix::kBestTime), e);
        settings::setString(recordKey(stage, suffix::kSaveBestTime), debugTime_);
        settings::setString(recordKey(stage, suffix::kSaveBestDate), date);
    }
    settings::setString(recordKey(stage, suffix::kSaveLastTime), debugTime_);
    settings::setString(recordKey(stage, suffix::kSaveLastDate), date);
    // Beside the records, the run joins the stage's history for its chart.
    appendRun(stage, RunEntry{time::localDate(), e, currentLevel(stage)});
}

}  // namespace ft::records
