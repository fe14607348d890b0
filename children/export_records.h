// "Export" in the grown-ups' area: every child's runs as one table,
// records.csv (child, category, date, time, level: one row a run, the
// children in order, each stage's runs oldest first), and the chosen child's
// chart of each stage with runs as progress-CHILD-STAGE.png, written into the
// data folder's export folder, whose path the label then shows.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui.h"

namespace ft::kids {

class ExportRecords : public Component {
public:
    Ref<Text> shownPath;

    void Export();

    // The table of every child's runs.
    static std::string recordsTable();
};

}  // namespace ft::kids
