// Boards fill rows of text labels from the store. The scene gives each board
// its label lists; a list shorter than the board's rows is a scene fault,
// reported once when the board starts, and the rows it lacks stay unfilled.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ref.h"
#include "platform/ui.h"

namespace ft::records {

// Logs one error naming the component and the list when `labels` holds
// fewer than `rows` entries. Returns whether the list is complete.
bool checkRows(const Component& board, std::string_view list, const std::vector<Ref<Text>>& labels,
               std::size_t rows);

// Sets label `row` of `labels` to `text` when that label exists.
void setRow(const std::vector<Ref<Text>>& labels, std::size_t row, std::string text);

}  // namespace ft::records
