// Writing the export.
#include "children/export_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "children/progress_chart.h"
#include "platform/children.h"
#include "platform/exports.h"
#include "platform/kind.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "records/run_history.h"
#include "records/settings_keys.h"

namespace ft::kids {

FT_COMPONENT(ExportRecords, "ExportRecords") {
    k.field("shownPath", &ExportRecords::shownPath);
    k.field("shownLength", &ExportRecords::shownLength);
    k.method("Export", &ExportRecords::Export);
}

namespace {

// A field as a spreadsheet reads it back: quoted when it holds a comma, a
// quote or a line break, with its quotes doubled. A name a spreadsheet
// would take for a formula (starting with =, +, -, @, a tab or a carriage
// return) is kept as text by a leading apostrophe, so opening the table
// never runs what somebody typed as a child's name.
std::string field(const std::string& text) {
    const bool formula =
        !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
    if (!formula && text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = formula ? "\"'" : "\"";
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

// Where each character of `text` starts, and how wide each is (1 for a
// Latin letter, 2 from the Thai block on); a broken byte counts as one.
struct Piece {
    std::size_t start;
    int width;
};
std::vector<Piece> piecesOf(std::string_view text) {
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<utf8::CodePoint> c = utf8::decodeAt(text, i);
        pieces.push_back({i, c && c->value >= 0x0E00 ? 2 : 1});
        i += c ? c->bytes : 1;
    }
    return pieces;
}

}  // namespace

std::string ExportRecords::shortened(std::string_view path, int length) {
    const std::vector<Piece> pieces = piecesOf(path);
    int whole = 0;
    for (const Piece& p : pieces) {
        whole += p.width;
    }
    if (whole <= length) {
        return std::string(path);
    }
    // The ellipsis takes one width; a third of the rest goes to the start.
    const int room = std::max(length - 1, 2);
    const int front = room / 3;
    int used = 0;
    std::size_t head = 0;
    while (head < pieces.size() && used + pieces[head].width <= front) {
        used += pieces[head++].width;
    }
    std::size_t tail = pieces.size();
    while (tail > head && used + pieces[tail - 1].width <= room) {
        used += pieces[--tail].width;
    }
    const std::size_t headEnd = head < pieces.size() ? pieces[head].start : path.size();
    const std::size_t tailStart = tail < pieces.size() ? pieces[tail].start : path.size();
    return std::string(path.substr(0, headEnd)) + "\xE2\x80\xA6" +
           std::string(path.substr(tailStart));
}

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

// The table, then the chosen child's charts: one per stage with runs, and
// a chart an earlier export left of a stage that has none now (its records
// cleared) goes. The first file that cannot be written stops the export,
// so a folder that cannot be written is one error line.
void ExportRecords::Export() {
    bool written =
        !exports::writeText("records.csv", std::string(kByteOrderMark) + recordsTable()).empty();
    const int current = children::current();
    constexpr int kWidth = 480;
    constexpr int kHeight = 300;
    for (const std::string_view stage : records::kStageNames) {
        if (!written) {
            break;
        }
        const std::vector<records::RunEntry> runs = records::readHistory(stage);
        const std::string name =
            "progress-" + std::to_string(current) + "-" + std::string(stage) + ".png";
        written = runs.empty()
                      ? exports::removeFile(name)
                      : !exports::writePicture(name, kWidth, kHeight,
                                               bytesOf(ProgressChart::draw(runs, kWidth, kHeight)))
                             .empty();
    }
    const std::string folder = exports::folder();
    if (written) {
        log::info("Export: written into " + folder);
    }
    if (Text* label = shownPath.get()) {
        label->setText(written ? shortened(folder, shownLength) : std::string("-"));
    }
}

}  // namespace ft::kids
