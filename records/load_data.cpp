// Records board: 32 labels re-read from the store every frame.
#include "records/load_data.h"

#include "platform/kind.h"
#include "platform/settings.h"
#include "records/label_rows.h"
#include "records/settings_keys.h"

namespace ft::records {

FT_COMPONENT(LoadData, "LoadData") {
    k.field("BestTime", &LoadData::BestTime);
    k.field("LastTime", &LoadData::LastTime);
    k.field("BestDate", &LoadData::BestDate);
    k.field("LastDate", &LoadData::LastDate);
    k.method("ClearData", &LoadData::ClearData);
    k.method("LoadDataInitializeTime", &LoadData::LoadDataInitializeTime);
}

void LoadData::onStart() {
    const std::size_t rows = kStageNames.size();
    checkRows(*this, "LastTime", LastTime, rows);
    checkRows(*this, "BestTime", BestTime, rows);
    checkRows(*this, "LastDate", LastDate, rows);
    checkRows(*this, "BestDate", BestDate, rows);
}

void LoadData::LoadDataInitializeTime() {
    for (std::size_t i = 0; i < kStageNames.size(); ++i) {
        const std::string_view stage = kStageNames[i];
        setRow(LastTime, i, settings::getString(recordKey(stage, suffix::kSaveLastTime), kNoTime));
        setRow(BestTime, i, settings::getString(recordKey(stage, suffix::kSaveBestTime), kNoTime));
        setRow(LastDate, i, settings::getString(recordKey(stage, suffix::kSaveLastDate), kNoDate));
        setRow(BestDate, i, settings::getString(recordKey(stage, suffix::kSaveBestDate), kNoDate));
    }
}

void LoadData::ClearData() {
    settings::deleteAll();
    writePlaceholders();
    LoadDataInitializeTime();
}

}  // namespace ft::records
