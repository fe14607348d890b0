// The current child's history: string values by key, kept apart from the
// stored settings (in history.db beside the child's store), so what the
// settings hold stays exactly what the records and switches write. For
// records of every completed run, written seldom and read by the grown-ups'
// charts; each write is saved at once, off the main thread.
#pragma once

#include <string>
#include <string_view>

namespace ft::history {

std::string getString(std::string_view key);
void setString(std::string_view key, std::string_view value);

}  // namespace ft::history
