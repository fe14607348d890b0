// Shared row filling of the records and take-turn boards.
#include "records/label_rows.h"

#include "platform/log.h"

namespace ft::records {

// Counts the labels that are set when a board starts, then fills them one row at a time; a row
// whose label is missing is skipped.
bool checkRows(const Component& board, std::string_view list, const std::vector<Ref<Text>>& labels,
               std::size_t rows) {
    std::size_t present = 0;
    for (std::size_t i = 0; i < labels.size() && i < rows; ++i) {
        // An unset entry counts as missing too: with 8 rows, nine entries of which the third is
        // unset give 7 and log the error.
        present += labels[i] ? 1 : 0;
    }
    if (present < rows) {
        log::error(board.describe() + ": " + std::string(list) + " needs " + std::to_string(rows) +
                   " labels, has " + std::to_string(present) + "; the missing rows stay empty");
        return false;
    }
    return true;
}

void setRow(const std::vector<Ref<Text>>& labels, std::size_t row, std::string text) {
    if (row < labels.size()) {
        if (Text* label = labels[row].get()) {
            label->setText(std::move(text));
        }
    }
}

}  // namespace ft::records
