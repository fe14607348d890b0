// The history of a stage's completed runs, newest last, for the progress
// charts: the date, the time and the tracing level of each of the last
// kHistoryRuns runs. Kept in the child's history (platform/history.h), not
// among the stored settings, under "History." + stage name, as one string
// of entries "YYYY-MM-DD,seconds,level" joined by ";".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/time.h"

namespace ft::records {

inline constexpr int kHistoryRuns = 30;

struct RunEntry {
    LocalDate date;
    float seconds = 0.0f;
    int level = 0;  // the tracing level the run was played at; 0 for none
};

std::string historyKey(std::string_view stage);
// The stored runs; an entry that does not read as one is left out.
std::vector<RunEntry> readHistory(std::string_view stage);
// The runs of a history string as readHistory reads it.
std::vector<RunEntry> parseHistory(std::string_view all);
// Adds a run, dropping the oldest beyond kHistoryRuns.
void appendRun(std::string_view stage, const RunEntry& run);
// Forgets every stage's runs (the records board's Clear: the charts go with
// the times they were drawn from).
void clearHistory();
// The level a run of `stage` is played at now: the tracing help fixed for
// every category, else the game's own level for that tracing category
// (1 while unset); 0 for the stages that are not traced.
int currentLevel(std::string_view stage);

}  // namespace ft::records
