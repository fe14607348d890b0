// The runs' history behind the progress charts, per child: what a completed
// stage adds, how much is kept, what a damaged entry does, and where the
// chart puts each run; and two children completing stages keep apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "children/child_gallery.h"
#include "children/export_records.h"
#include "children/progress_chart.h"
#include "engine/core/engine.h"
#include "engine/core/log_sink.h"
#include "engine/store/child_index.h"
#include "engine/store/settings_store.h"
#include "platform/children.h"
#include "platform/history.h"
#include "platform/object.h"
#include "platform/pictures.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "records/load_data.h"
#include "records/run_history.h"
#include "records/save_data.h"
#include "records/settings_keys.h"
#include "tests/support/test_dir.h"

namespace ft::kids {
namespace {

namespace fs = std::filesystem;
using records::RunEntry;

class History : public ::testing::Test {
protected:
    explicit History(bool onDisk = false)
        : dir_(test::freshTestDir("ft-history")), engine_(config(dir_, onDisk)) {}

    static engine::EngineConfig config(const fs::path& dir, bool onDisk) {
        engine::EngineConfig cfg;
        cfg.contentDir = dir;
        cfg.date = LocalDate{2021, 3, 5};
        if (onDisk) {
            cfg.dataDir = dir / "data";
        }
        return cfg;
    }

    // Completes `stage` in `seconds`, as a stage's finale does.
    void complete(const std::string& stage, float seconds) {
        if (!scene_) {
            scene_ = &scenes::create("Stage");
        }
        auto& timer = scene_->createObject("timer").addComponent<records::SaveData>();
        timer.nameStage = stage;
        records::SaveData::startTimestamp() = -seconds;
        timer.Activate();
    }

    fs::path dir_;
    engine::Engine engine_;
    Scene* scene_ = nullptr;
};

// Each completion adds its date, time and level; the records' own keys are
// all the settings hold, and only the last thirty runs are kept.
TEST_F(History, ACompletedRunJoinsItsStagesHistoryBesideTheRecords) {
    settings::setInt("TracingHelp", 2);
    complete("Straight", 12.5f);
    settings::deleteKey("TracingHelp");
    settings::setInt("TracingHelp.Curves.Level", 3);
    complete("Curves", 40.0f);
    complete("Ball", 7.25f);
    engine_.setLocalDate(LocalDate{2021, 3, 6});
    complete("Straight", 10.0f);

    const std::vector<RunEntry> straight = records::readHistory("Straight");
    ASSERT_EQ(straight.size(), 2u);
    EXPECT_EQ(straight[0].date, (LocalDate{2021, 3, 5}));
    EXPECT_FLOAT_EQ(straight[0].seconds, 12.5f);
    EXPECT_EQ(straight[0].level, 2);
    EXPECT_EQ(straight[1].date, (LocalDate{2021, 3, 6}));
    EXPECT_EQ(straight[1].level, 1) << "the game's own level, 1 while unset";
    EXPECT_EQ(records::readHistory("Curves")[0].level, 3);
    EXPECT_EQ(records::readHistory("Ball")[0].level, 0) << "not a tracing stage";
    EXPECT_FALSE(settings::hasKey(records::historyKey("Straight")))
        << "the history is not among the stored settings";

    for (int i = 0; i < 40; ++i) {
        complete("Fan", static_cast<float>(i));
    }
    const std::vector<RunEntry> fan = records::readHistory("Fan");
    ASSERT_EQ(fan.size(), static_cast<std::size_t>(records::kHistoryRuns));
    EXPECT_FLOAT_EQ(fan.front().seconds, 10.0f) << "the oldest ten went";
    EXPECT_FLOAT_EQ(fan.back().seconds, 39.0f);
}

// The records board's Clear takes the charts' runs with the times.
TEST_F(History, ClearingTheRecordsForgetsTheRuns) {
    complete("Straight", 12.5f);
    complete("Ball", 7.25f);
    ASSERT_EQ(records::readHistory("Straight").size(), 1u);
    scene_->createObject("board").addComponent<records::LoadData>().ClearData();
    EXPECT_TRUE(records::readHistory("Straight").empty());
    EXPECT_TRUE(records::readHistory("Ball").empty());
    complete("Straight", 9.0f);
    EXPECT_EQ(records::readHistory("Straight").size(), 1u) << "a new run starts a new history";
}

// A history string damaged in places keeps the entries that read whole.
TEST_F(History, EntriesThatDoNotReadAreLeftOut) {
    history::setString(records::historyKey("Drawing"),
                       "2021-03-05,12.50,1;garbage;2021-13-01,3,1;2021-03-05,-1,0;"
                       "2021-03-05,nan,0;2021-03-05,5,x;;2021-03-07,8.00,0");
    const std::vector<RunEntry> runs = records::readHistory("Drawing");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FLOAT_EQ(runs[0].seconds, 12.5f);
    EXPECT_EQ(runs[1].date, (LocalDate{2021, 3, 7}));
}

// Dates run left to right (runs of one day side by side in their order),
// times upwards, and each dot is coloured by its level.
TEST(ProgressChartDrawing, DotsFollowDatesTimesAndLevels) {
    const std::vector<RunEntry> runs = {{{2021, 3, 5}, 30.0f, 1},
                                        {{2021, 3, 5}, 20.0f, 2},
                                        {{2021, 3, 9}, 10.0f, 3},
                                        {{2021, 3, 20}, 15.0f, 0}};
    const int w = 480;
    const int h = 300;
    const std::vector<Vec2> dots = ProgressChart::dotPositions(runs, w, h);
    ASSERT_EQ(dots.size(), runs.size());
    for (std::size_t i = 1; i < dots.size(); ++i) {
        EXPECT_LT(dots[i - 1].x, dots[i].x) << i;
    }
    EXPECT_GT(dots[0].y, dots[1].y) << "slower is higher";
    EXPECT_GT(dots[3].y, dots[2].y);
    EXPECT_LT(dots[3].x - dots[2].x, (dots[3].x - dots[0].x)) << "spaced by date";
    for (const Vec2& d : dots) {
        EXPECT_GE(d.x, 0.0f);
        EXPECT_LT(d.x, static_cast<float>(w));
        EXPECT_GE(d.y, 0.0f);
        EXPECT_LT(d.y, static_cast<float>(h));
    }
    const std::vector<Color> texels = ProgressChart::draw(runs, w, h);
    const auto at = [&](Vec2 p) {
        return texels[static_cast<std::size_t>(p.y) * w + static_cast<std::size_t>(p.x)];
    };
    EXPECT_GT(at(dots[0]).g, at(dots[0]).r) << "level 1 is green";
    EXPECT_GT(at(dots[2]).r, at(dots[2]).g) << "level 3 is red";
    EXPECT_TRUE(ProgressChart::dotPositions({}, w, h).empty());
}

// However few the runs or alike their times, every dot lies whole inside the
// plot: clear of the axes (14 texels in), of the right edge, of the top
// fifth where the slowest time is written, with room round it.
TEST(ProgressChartDrawing, DotsStayInsideThePlotWithRoom) {
    const std::vector<std::vector<RunEntry>> cases = {
        {{{2021, 3, 5}, 12.0f, 1}},
        {{{2021, 3, 5}, 0.0f, 0}},
        {{{2021, 3, 5}, 9.0f, 0}, {{2021, 3, 5}, 9.0f, 0}, {{2021, 3, 5}, 9.0f, 0}},
        {{{2021, 3, 5}, 9.0f, 2}, {{2021, 3, 9}, 9.0f, 2}, {{2021, 4, 1}, 9.0f, 2}},
        {{{2021, 3, 5}, 60.0f, 1}, {{2021, 3, 6}, 0.5f, 3}},
    };
    constexpr float kDot = 7.0f;
    constexpr float kAxis = 14.0f + 1.5f;
    constexpr float kRoom = 3.0f;
    for (const auto& [w, h] : {std::pair{480, 300}, std::pair{240, 150}}) {
        for (std::size_t c = 0; c < cases.size(); ++c) {
            SCOPED_TRACE("case " + std::to_string(c) + " at " + std::to_string(w));
            const std::vector<Vec2> dots = ProgressChart::dotPositions(cases[c], w, h);
            ASSERT_EQ(dots.size(), cases[c].size());
            for (const Vec2& d : dots) {
                EXPECT_GE(d.x - kDot, kAxis + kRoom) << d.x;
                EXPECT_LE(d.x + kDot, static_cast<float>(w) - kRoom) << d.x;
                EXPECT_GE(d.y - kDot, kAxis + kRoom) << d.y;
                EXPECT_LE(d.y + kDot, 0.8f * static_cast<float>(h)) << d.y;
            }
        }
    }
}

// The gallery shows each kept picture in its slot and a faded frame for a
// picture never coloured; the pictures are the chosen child's.
TEST_F(History, TheGalleryShowsTheChildsKeptPictures) {
    ASSERT_TRUE(pictures::save("Ball", 2, 2, std::vector<std::uint8_t>(16, 200)));
    Scene& scene = scenes::create("Gallery");
    auto& gallery = scene.createObject("Gallery").addComponent<ChildGallery>();
    gallery.names = {"AlarmClock", "Ball"};
    for (const char* name : {"AlarmClock", "Ball"}) {
        gallery.slots.emplace_back(scene.createObject(name).addComponent<Image>());
    }
    engine_.runFrame();
    EXPECT_FALSE(gallery.slots[0]->sprite.get());
    EXPECT_LT(gallery.slots[0]->color.a, 1.0f);
    ASSERT_TRUE(gallery.slots[1]->sprite.get());
    EXPECT_EQ(gallery.slots[1]->sprite->texture().width(), 2);
}

// The export's folder as its label shows it: whole while short, else its
// start and end round an ellipsis, within the length, never splitting a
// character.
TEST(ExportedPath, ALongPathIsShortenedInTheMiddle) {
    const std::string ellipsis = "\xE2\x80\xA6";
    EXPECT_EQ(ExportRecords::shortened("/home/anna/export", 40), "/home/anna/export");
    const std::string exact(40, 'a');
    EXPECT_EQ(ExportRecords::shortened(exact, 40), exact);
    // A Thai or Chinese character (three bytes and more) is two widths.
    const std::vector<std::string> cases = {
        "/media/usb-stick/classroom-2/preschool/fingertrail-data/export",
        "/home/" + std::string(300, 'x') + "/export",
        "/บ้าน/ข้อมูลของเด็กทุกคนในห้องเรียนนี้/ส่งออก",
        "/数据/幼儿园的孩子们的记录和图画都在这里/导出",
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        const std::string shown = ExportRecords::shortened(path, 40);
        const std::size_t at = shown.find(ellipsis);
        ASSERT_NE(at, std::string::npos);
        const std::string head = shown.substr(0, at);
        const std::string tail = shown.substr(at + ellipsis.size());
        EXPECT_EQ(path.substr(0, head.size()), head);
        EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
        EXPECT_FALSE(tail.empty());
        // Whole characters: the pieces are valid where they were cut.
        for (const std::string* piece : {&head, &tail}) {
            if (!piece->empty()) {
                EXPECT_NE(static_cast<unsigned char>(piece->front()) & 0xC0, 0x80);
            }
        }
        int widths = 1;  // the ellipsis
        for (const char b : head + tail) {
            const auto byte = static_cast<unsigned char>(b);
            widths += (byte & 0xC0) == 0x80 ? 0 : byte >= 0xE0 ? 2 : 1;
        }
        EXPECT_LE(widths, 40);
        EXPECT_GE(widths, 38) << "it uses the room";
    }
}

class TwoChildren : public History {
protected:
    TwoChildren() : History(true) {}
};

// Two children each finishing stages keep their own records, take-turn
// log and history; removing one leaves the other's files byte for byte.
TEST_F(TwoChildren, EachKeepsTheirOwnRecordsAndHistory) {
    complete("Straight", 12.0f);
    settings::setString(records::taketurnTimeKey(1), "00:01:00");
    const std::optional<int> ben = children::add("Ben", 1);
    ASSERT_EQ(ben, 2);
    ASSERT_TRUE(children::choose(*ben));
    EXPECT_FALSE(settings::hasKey(records::recordKey("Straight", records::suffix::kBestTime)));
    EXPECT_TRUE(records::readHistory("Straight").empty());
    complete("Curves", 30.0f);
    complete("Curves", 25.0f);

    ASSERT_TRUE(children::choose(1));
    EXPECT_FLOAT_EQ(settings::getFloat(records::recordKey("Straight", records::suffix::kBestTime)),
                    12.0f);
    EXPECT_EQ(settings::getString(records::taketurnTimeKey(1)), "00:01:00");
    EXPECT_EQ(records::readHistory("Straight").size(), 1u);
    EXPECT_TRUE(records::readHistory("Curves").empty());
    engine_.settings().flush();

    // The export: every child's runs in one table (a name with a comma and
    // quotes quoted as a spreadsheet reads it), the chosen child's charts.
    ASSERT_TRUE(children::rename(1, "Anna \"A\", 5"));
    const std::string table =
        "child,category,date,time,level\n"
        "\"Anna \"\"A\"\", 5\",Straight,2021-03-05,12.00,1\n"
        "Ben,Curves,2021-03-05,30.00,1\n"
        "Ben,Curves,2021-03-05,25.00,1\n";
    EXPECT_EQ(ExportRecords::recordsTable(), table);
    auto& exporter = scenes::create("Area").createObject("Area").addComponent<ExportRecords>();
    exporter.Export();
    const fs::path exported = dir_ / "data" / "export";
    std::ifstream csv(exported / "records.csv", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(csv), {}),
              std::string(ExportRecords::kByteOrderMark) + table)
        << "the table after UTF-8's byte-order mark, for a spreadsheet";
    EXPECT_TRUE(fs::is_regular_file(exported / "progress-1-Straight.png"));
    EXPECT_FALSE(fs::exists(exported / "progress-1-Curves.png")) << "Anna has no Curves runs";

    const fs::path children = dir_ / "data" / "children";
    const std::string anna = [&] {
        std::ifstream in(children / "1" / "settings.db", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    ASSERT_TRUE(fs::exists(children / "1" / "history.db")) << "the first child's moved along";
    ASSERT_TRUE(children::remove(*ben));
    EXPECT_FALSE(fs::exists(children / "2"));
    std::ifstream in(children / "1" / "settings.db", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), anna);
}

// A second export shows what is so now: a chart of a stage whose records
// were cleared since goes; an export folder that cannot be written is one
// error line and no folder shown.
TEST_F(TwoChildren, AnExportReplacesTheLastAndAFolderItCannotWriteIsOneError) {
    complete("Straight", 12.0f);
    complete("Ball", 7.0f);
    auto& exporter = scenes::create("Area").createObject("Area").addComponent<ExportRecords>();
    exporter.Export();
    const fs::path exported = dir_ / "data" / "export";
    ASSERT_TRUE(fs::is_regular_file(exported / "progress-1-Straight.png"));
    ASSERT_TRUE(fs::is_regular_file(exported / "progress-1-Ball.png"));

    records::clearHistory();
    complete("Ball", 6.0f);
    exporter.Export();
    EXPECT_FALSE(fs::exists(exported / "progress-1-Straight.png")) << "no Straight runs now";
    EXPECT_TRUE(fs::is_regular_file(exported / "progress-1-Ball.png"));

    fs::remove_all(exported);
    { std::ofstream(exported) << "a file where the folder goes"; }
    engine::LogCapture capture;
    exporter.Export();
    EXPECT_EQ(capture.count(log::Level::Error), 1);
    EXPECT_EQ(capture.count(log::Level::Info, "Export: written"), 0);
}

// A name a spreadsheet would run as a formula stays text in the table: a
// leading apostrophe, the field quoted; other names are as they were.
TEST_F(TwoChildren, ANameThatLooksLikeAFormulaStaysText) {
    complete("Ball", 7.0f);
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+1+2", "\"'+1+2\""},
        {"-2", "\"'-2\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tx", "\"'\tx\""},
        {"Anna-Lee =1", "Anna-Lee =1"},
        {"", "Child 1"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(children::rename(1, c.name)) << c.name;
        EXPECT_EQ(ExportRecords::recordsTable(),
                  "child,category,date,time,level\n" + c.shown + ",Ball,2021-03-05,7.00,0\n")
            << c.name;
    }
}

}  // namespace
}  // namespace ft::kids
