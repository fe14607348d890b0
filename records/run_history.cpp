// Reading and writing the runs' history string.
#include "records/run_history.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/history.h"
#include "platform/settings.h"
#include "records/settings_keys.h"

namespace ft::records {
namespace {

// Turns a stage's runs into one string and back. parseHistory cuts the string at semicolons and
// hands each piece to readEntry, which accepts a number only when its whole text was used up.
// appendRun reads the full list, adds the run and writes the newest entries back, so a piece that
// does not parse also disappears from the store at the next append.
bool readInt(std::string_view text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// "YYYY-MM-DD,seconds,level"
bool readEntry(std::string_view text, RunEntry& run) {
    const std::size_t first = text.find(',');
    // Without a first comma the search starts at npos and finds nothing; npos + 1 would wrap to 0
    // and search from the beginning.
    const std::size_t second = text.find(',', first == std::string_view::npos ? first : first + 1);
    // The test that the comma is at 10 runs first, so indexes 4 and 7 are known to lie inside the
    // text.
    if (first != 10 || second == std::string_view::npos || text[4] != '-' || text[7] != '-') {
        return false;
    }
    if (!readInt(text.substr(0, 4), run.date.year) || !readInt(text.substr(5, 2), run.date.month) ||
        !readInt(text.substr(8, 2), run.date.day) || run.date.month < 1 || run.date.month > 12 ||
        run.date.day < 1 || run.date.day > 31) {
        return false;
    }
    // strtof needs a terminated string, which a slice of a string_view is not.
    const std::string seconds(text.substr(first + 1, second - first - 1));
    char* end = nullptr;
    run.seconds = std::strtof(seconds.c_str(), &end);
    // strtof also accepts words such as "inf" and "nan", hence the finite test.
    if (seconds.empty() || end != seconds.c_str() + seconds.size() || !std::isfinite(run.seconds) ||
        run.seconds < 0.0f) {
        return false;
    }
    return readInt(text.substr(second + 1), run.level);
}

// A run of 75.5 seconds at level 2 on 5 March 2021 becomes "2021-03-05,75.50,2".
std::string writeEntry(const RunEntry& run) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d,%.2f,%d", run.date.year, run.date.month,
                  run.date.day, static_cast<double>(run.seconds), run.level);
    return text;
}

}  // namespace

std::string historyKey(std::string_view stage) {
    return "History." + std::string(stage);
}

std::vector<RunEntry> readHistory(std::string_view stage) {
    return parseHistory(history::getString(historyKey(stage)));
}

std::vector<RunEntry> parseHistory(std::string_view all) {
    std::vector<RunEntry> runs;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find(';', start);
        if (end == std::string::npos) {
            end = all.size();
        }
        RunEntry run;
        if (readEntry(all.substr(start, end - start), run)) {
            runs.push_back(run);
        }
        // After the last entry end is all.size(), so start passes the size and the loop stops.
        start = end + 1;
    }
    return runs;
}

void appendRun(std::string_view stage, const RunEntry& run) {
    std::vector<RunEntry> runs = readHistory(stage);
    runs.push_back(run);
    const std::size_t keep = static_cast<std::size_t>(kHistoryRuns);
    // With 31 runs from is 1, which drops the oldest; with 30 or fewer it is 0.
    const std::size_t from = runs.size() > keep ? runs.size() - keep : 0;
    std::string all;
    for (std::size_t i = from; i < runs.size(); ++i) {
        all += (all.empty() ? "" : ";") + writeEntry(runs[i]);
    }
    history::setString(historyKey(stage), all);
}

void clearHistory() {
    for (const std::string_view stage : kStageNames) {
        if (!history::getString(historyKey(stage)).empty()) {
            history::setString(historyKey(stage), "");
        }
    }
}

int currentLevel(std::string_view stage) {
    if (stage != "Straight" && stage != "Diagonals" && stage != "Curves") {
        return 0;
    }
    const int fixed = settings::getInt(kTracingHelp, kTracingHelpAutomatic);
    // Zero or a value outside 1 to 3 falls through to the category's own level.
    if (fixed >= 1 && fixed <= 3) {
        return fixed;
    }
    return settings::getInt(tracingLevelKey(stage), 1);
}

}  // namespace ft::records
