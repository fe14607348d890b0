// The records board as drawn at every screen shape and in every language:
// each label's text, at the size it is shown, lies inside the panel with a
// margin and ends before the next label on its row begins, so no stage name
// touches the panel's edge or runs into the time column.
#include <string>
#include <vector>

#include "engine/ui/text_render.h"
#include "tests/scenario/game_run.h"

namespace ft::scenario {
namespace {

// Interface units kept clear between a text and the panel's edge or the next column.
constexpr double kMargin = 16.0;

struct Box {
    double x, y, w, h;
};

Box rectOf(const GameRun& run, const std::string& path) {
    const json* o = run.object(path);
    if (o == nullptr || !o->contains("rect")) {
        ADD_FAILURE() << path << " has no rectangle in the dump";
        return {};
    }
    const json& r = (*o)["rect"];
    return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
}

class RecordsLayout : public GameSession {};

TEST_F(RecordsLayout, EveryTextFitsItsColumnAndThePanel) {
    struct Language {
        const char* name;
        int x, y;  // its button on the language screen at 1280x720; none for Thai
    };
    struct Size {
        int width, height;
    };
    const Language languages[] = {{"Thai", 0, 0}, {"English", 640, 420}, {"Chinese", 940, 420}};
    const Size sizes[] = {{1280, 720}, {2000, 1000}, {1024, 768}, {2400, 1080}, {2560, 1600}};
    const std::vector<std::string> columns = {"LastTime", "LastDate", "BestTime", "BestDate"};
    std::vector<std::vector<std::string>> rows;
    rows.push_back({});
    for (const std::string& c : columns) {
        rows.back().push_back("Interface/Header" + c);
    }
    for (int r = 0; r < 8; ++r) {
        rows.push_back({"Interface/Stage" + std::to_string(r)});
        for (const std::string& c : columns) {
            rows.back().push_back("Interface/" + c + std::to_string(r));
        }
    }
    engine::TextRasteriser text;
    for (const Language& language : languages) {
        std::filesystem::remove_all(data());
        if (language.x != 0) {
            ASSERT_EQ(play("Language", tap(5, language.x, language.y), 12).status, 0);
        }
        for (const Size& size : sizes) {
            const std::string shown =
                std::to_string(size.width) + "x" + std::to_string(size.height);
            SCOPED_TRACE(std::string(language.name) + " at " + shown);
            const GameRun run = play("Records", "", 3, {"--size", shown});
            ASSERT_EQ(run.status, 0) << run.err;
            const Box panel = rectOf(run, "Interface/Panel");
            // Screen pixels per interface unit: the panel is the screen less 60 units.
            const double scale = (size.width - panel.w) / 60.0;
            const double margin = kMargin * scale;
            for (const std::vector<std::string>& row : rows) {
                for (std::size_t i = 0; i < row.size(); ++i) {
                    const Box box = rectOf(run, row[i]);
                    const std::string value = run.field(row[i], "Text", "text");
                    engine::TextStyle style;
                    style.size = static_cast<int>(
                        std::lround(run.field(row[i], "Text", "fontSize").get<double>() * scale));
                    int width = 0;
                    for (const engine::PlacedRun& placed : text.layout(value, style)) {
                        width = std::max(width, placed.x + placed.width);
                    }
                    // Every board label is left-aligned: its text starts at its rectangle.
                    ASSERT_EQ(run.field(row[i], "Text", "alignment"), 0) << row[i];
                    const double right = box.x + width;
                    EXPECT_GE(box.x, panel.x + margin) << row[i] << " \"" << value << "\"";
                    EXPECT_LE(right, panel.x + panel.w - margin)
                        << row[i] << " \"" << value << "\" passes the panel's right edge";
                    if (i + 1 < row.size()) {
                        EXPECT_LE(right, rectOf(run, row[i + 1]).x - margin)
                            << row[i] << " \"" << value << "\" runs into " << row[i + 1];
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace ft::scenario
