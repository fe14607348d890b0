// Records board: 32 labels re-read from the store every frame.
#include "records/load_data.h"

#include "platform/kind.h"
#include "platform/pictures.h"
#include "platform/settings.h"
#include "records/label_rows.h"
#include "records/run_history.h"
#include "records/settings_keys.h"

namespace ft::records {

// Fills four columns of labels, one row per stage, with strings read from the store. Each frame
// runs LoadDataInitializeTime, which builds the keys on first use and afterwards only reads.
// ClearData empties the store, puts placeholders back and redraws within the same call. The row
// index alone links a label to its stage, so the label lists must follow the order of kStageNames.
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
    if (keys_.empty()) {
        for (const std::string_view stage : kStageNames) {
            // The braces fill RowKeys by position, so this order must match the struct's.
            keys_.push_back(
                {recordKey(stage, suffix::kSaveLastTime), recordKey(stage, suffix::kSaveBestTime),
                 recordKey(stage, suffix::kSaveLastDate), recordKey(stage, suffix::kSaveBestDate)});
        }
    }
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const RowKeys& row = keys_[i];
        setRow(LastTime, i, settings::getString(row.lastTime, kNoTime));
        setRow(BestTime, i, settings::getString(row.bestTime, kNoTime));
        setRow(LastDate, i, settings::getString(row.lastDate, kNoDate));
        setRow(BestDate, i, settings::getString(row.bestDate, kNoDate));
    }
}

void LoadData::ClearData() {
    settings::deleteAll();
    // The child's kept pictures go with the records they were made beside.
    pictures::removeAll();
    // So do the runs behind the progress charts.
    clearHistory();
    // Must come after deleteAll, which would otherwise wipe the placeholders too.
    writePlaceholders();
    LoadDataInitializeTime();
}

}  // namespace ft::records
