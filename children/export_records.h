// "Export" in the grown-ups' area: every child's runs as one table,
// records.csv (child, category, date, time, level: one row a run, the
// children in order, each stage's runs oldest first; after UTF-8's byte-order
// mark, by which a spreadsheet program knows the file's Thai and Chinese
// names are UTF-8 rather than its own code page), and the chosen child's
// chart of each stage with runs as progress-CHILD-STAGE.png, written into the
// data folder's export folder, whose path the label then shows: whole when
// it is short, else its start and end either side of an ellipsis (the log
// has it whole).
#pragma once

#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui.h"

namespace ft::kids {

class ExportRecords : public Component {
public:
    Ref<Text> shownPath;
    // The most the label shows, in the widths of a Latin letter (a Thai or
    // Chinese character counts two).
    int shownLength = 40;

    void Export();

    // The table of every child's runs; records.csv holds it after the mark.
    static std::string recordsTable();
    static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // `path` in at most `length` widths: the first third and the rest of it
    // from its end, joined by an ellipsis, whole characters only.
    static std::string shortened(std::string_view path, int length);
};

}  // namespace ft::kids
