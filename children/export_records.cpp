// Writing the export.
#include "children/export_records.h"

#include <cmath>
#include <cstdio>

#include "children/progress_chart.h"
#include "platform/children.h"
#include "platform/exports.h"
#include "platform/kind.h"
#include "records/run_history.h"
#include "records/settings_keys.h"

namespace ft::kids {

FT_COMPONENT(ExportRecords, "ExportRecords") {
    k.field("shownPath", &ExportRecords::shownPath);
    k.method("Export", &ExportRecords::Export);
}

namespace {

// A field as a spreadsheet reads it back: quoted when it holds a comma, a
// quote or a line break, with its quotes doubled.
std::string field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

// An unnamed child is known by their number.
std::string childName(const children::Child& child) {
    return child.name.empty() ? "Child " + std::to_string(child.id) : child.name;
}

std::vector<std::uint8_t> bytesOf(const std::vector<Color>& texels) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(texels.size() * 4);
    for (const Color& c : texels) {
        for (const float v : {c.r, c.g, c.b, c.a}) {
            bytes.push_back(
                static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)));
        }
    }
    return bytes;
}

}  // namespace

std::string ExportRecords::recordsTable() {
    std::string table = "child,category,date,time,level\n";
    for (const children::Child& child : children::all()) {
        for (const std::string_view stage : records::kStageNames) {
            const std::string all = children::historyOf(child.id, records::historyKey(stage));
            for (const records::RunEntry& run : records::parseHistory(all)) {
                char date[16];
                std::snprintf(date, sizeof date, "%04d-%02d-%02d", run.date.year, run.date.month,
                              run.date.day);
                char seconds[32];
                std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(run.seconds));
                table += field(childName(child)) + "," + std::string(stage) + "," + date + "," +
                         seconds + "," + std::to_string(run.level) + "\n";
            }
        }
    }
    return table;
}

void ExportRecords::Export() {
    bool written = !exports::writeText("records.csv", recordsTable()).empty();
    const int current = children::current();
    constexpr int kWidth = 480;
    constexpr int kHeight = 300;
    for (const std::string_view stage : records::kStageNames) {
        const std::vector<records::RunEntry> runs = records::readHistory(stage);
        if (runs.empty()) {
            continue;
        }
        const std::string name =
            "progress-" + std::to_string(current) + "-" + std::string(stage) + ".png";
        written = !exports::writePicture(name, kWidth, kHeight,
                                         bytesOf(ProgressChart::draw(runs, kWidth, kHeight)))
                       .empty() &&
                  written;
    }
    if (Text* label = shownPath.get()) {
        label->setText(written ? exports::folder() : std::string("-"));
    }
}

}  // namespace ft::kids
