// Drawing the progress chart.
#include "children/progress_chart.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/kind.h"
#include "platform/object.h"
#include "records/settings_keys.h"

namespace ft::kids {

// Draws a stage's runs as dots joined by lines, and labels the chart with the first date, the last
// date and the slowest time. onStart reads the history, draw() fills an array of texels, and
// dotPositions() places the dots: further right is later, higher is slower, with y counted up from
// the bottom axis. dots[i] belongs to runs[i], and the runs need to come oldest first, because
// neighbours in the list are joined and the date labels take its two ends.
FT_COMPONENT(ProgressChart, "ProgressChart") {
    k.field("stage", &ProgressChart::stage);
    k.field("image", &ProgressChart::image);
    k.field("width", &ProgressChart::width);
    k.field("height", &ProgressChart::height);
    k.field("firstDate", &ProgressChart::firstDate);
    k.field("lastDate", &ProgressChart::lastDate);
    k.field("slowest", &ProgressChart::slowest);
}

namespace {

constexpr Color kPaper{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kInk{0.227f, 0.247f, 0.420f, 1.0f};
constexpr Color kLine{0.60f, 0.64f, 0.85f, 1.0f};
// Indexed by a run's level, 0 to 3, so draw() clamps the level before looking here.
constexpr Color kLevels[] = {{0.55f, 0.57f, 0.62f, 1.0f},
                             {0.24f, 0.66f, 0.35f, 1.0f},
                             {0.95f, 0.58f, 0.16f, 1.0f},
                             {0.88f, 0.25f, 0.32f, 1.0f}};
// Texels left free for the axes.
constexpr int kMargin = 14;
// A dot's outer radius, and the room between it and the plot's edges.
constexpr float kDot = 7.0f;
constexpr float kRoom = 5.0f;
// The top fifth is left to the slowest time, written in its corner.
constexpr float kTopShare = 0.2f;

// Days counted from 1 January 1970, so that dates subtract correctly across months and years: 31
// January and 1 February are 1 apart.
long long dayNumber(const LocalDate& d) {
    using namespace std::chrono;
    return sys_days{year{d.year} / month{static_cast<unsigned>(d.month)} /
                    day{static_cast<unsigned>(d.day)}}
        .time_since_epoch()
        .count();
}

// Gives 1 when there are no runs or no time is above 0, because dotPositions divides by the
// result.
float slowestOf(const std::vector<records::RunEntry>& runs) {
    float most = 0.0f;
    for (const records::RunEntry& run : runs) {
        most = std::max(most, run.seconds);
    }
    return most > 0.0f ? most : 1.0f;
}

// Drops points outside the picture, so discs and lines may reach over its edge.
void plot(std::vector<Color>& texels, int width, int height, int x, int y, Color c) {
    if (x >= 0 && y >= 0 && x < width && y < height) {
        texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)] = c;
    }
}

void disc(std::vector<Color>& texels, int width, int height, Vec2 at, float r, Color c) {
    // The casts cut off fractions, so one more texel is tried at the far end: about 10.5 with
    // radius 7 the rows 3 to 18 are tried, and the distance test picks those inside.
    for (int y = static_cast<int>(at.y - r); y <= static_cast<int>(at.y + r) + 1; ++y) {
        for (int x = static_cast<int>(at.x - r); x <= static_cast<int>(at.x + r) + 1; ++x) {
            const float dx = static_cast<float>(x) - at.x;
            const float dy = static_cast<float>(y) - at.y;
            if (dx * dx + dy * dy <= r * r) {
                plot(texels, width, height, x, y, c);
            }
        }
    }
}

void line(std::vector<Color>& texels, int width, int height, Vec2 a, Vec2 b, Color c) {
    // The added 1 keeps the division below from being by zero when both ends are the same point.
    // It also keeps the discs less than a texel apart: from (0, 0) to (10, 4) there are 11 steps.
    const float steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) + 1.0f;
    for (float i = 0.0f; i <= steps; i += 1.0f) {
        const Vec2 p = a + (b - a) * (i / steps);
        disc(texels, width, height, p, 1.5f, c);
    }
}

}  // namespace

std::vector<Vec2> ProgressChart::dotPositions(const std::vector<records::RunEntry>& runs, int width,
                                              int height) {
    std::vector<Vec2> dots;
    if (runs.empty()) {
        return dots;
    }
    long long first = dayNumber(runs.front().date);
    long long last = first;
    // Looks through all the runs instead of trusting their order, so no day falls before the first
    // or after the last.
    for (const records::RunEntry& run : runs) {
        first = std::min(first, dayNumber(run.date));
        last = std::max(last, dayNumber(run.date));
    }
    // Counts both end days, so runs all on one day divide by 1 and not by 0.
    const float days = static_cast<float>(last - first + 1);
    // Every dot whole inside the plot with room round it: one run, or runs
    // all of one time (the slowest, so at the top), included.
    const float left = kMargin + kDot + kRoom;
    const float span = static_cast<float>(width) - left - kDot - kRoom;
    const float bottom = kMargin + kDot + kRoom;
    // For a picture 400 by 200, left and bottom are 26, span is 362 and rise 127. The slowest
    // dot's centre is then at 153 and its top edge at 160, just below the free fifth.
    const float rise = static_cast<float>(height) * (1.0f - kTopShare) - bottom - kDot;
    const float most = slowestOf(runs);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const long long d = dayNumber(runs[i].date);
        // The runs of one day share its width in their order.
        int inDay = 0;
        int before = 0;
        for (std::size_t j = 0; j < runs.size(); ++j) {
            if (dayNumber(runs[j].date) == d) {
                ++inDay;
                before += j < i ? 1 : 0;
            }
        }
        // The half centres each dot in its share of the day: a single run sits at 0.5, two runs at
        // 0.25 and 0.75.
        const float within = (static_cast<float>(before) + 0.5f) / static_cast<float>(inDay);
        // With four days in all, a lone run two days after the first lies at (2 + 0.5) / 4 = 0.625
        // of the span.
        const float x = left + (static_cast<float>(d - first) + within) / days * span;
        // Scaled to the slowest run: 30 seconds against a slowest of 60 reaches half the rise.
        const float y = bottom + runs[i].seconds / most * rise;
        dots.push_back({x, y});
    }
    return dots;
}

std::vector<Color> ProgressChart::draw(const std::vector<records::RunEntry>& runs, int width,
                                       int height) {
    std::vector<Color> texels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                              kPaper);
    const float m = static_cast<float>(kMargin);
    line(texels, width, height, {m, m}, {static_cast<float>(width) - 4.0f, m}, kInk);
    line(texels, width, height, {m, m}, {m, static_cast<float>(height) - 4.0f}, kInk);
    const std::vector<Vec2> dots = dotPositions(runs, width, height);
    for (std::size_t i = 1; i < dots.size(); ++i) {
        line(texels, width, height, dots[i - 1], dots[i], kLine);
    }
    // Drawn after all the lines, which would otherwise cross the dots.
    for (std::size_t i = 0; i < dots.size(); ++i) {
        const int level = std::clamp(runs[i].level, 0, 3);
        // The smaller disc on top leaves a ring of ink 2 texels wide around the level's colour.
        disc(texels, width, height, dots[i], kDot, kInk);
        disc(texels, width, height, dots[i], kDot - 2.0f, kLevels[level]);
    }
    return texels;
}

void ProgressChart::onStart() {
    const std::vector<records::RunEntry> runs = records::readHistory(stage);
    texture_ = Texture::create(gameObject().scene(), width, height);
    // draw() must get the texture's own width and height, as its array holds one colour per texel,
    // row by row.
    texture_->setPixels(draw(runs, width, height));
    texture_->apply();
    sprite_ =
        Sprite::create(gameObject().scene(), texture_,
                       Rect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)},
                       {0.5f, 0.5f}, 100.0f);
    image.require("image").setSprite(sprite_);
    const auto say = [](Ref<Text>& label, std::string text) {
        if (Text* t = label.get()) {
            t->setText(std::move(text));
        }
    };
    // An empty history still shows the paper and axes. Returning here matters because front() and
    // back() may not be called on an empty vector.
    if (runs.empty()) {
        say(firstDate, "");
        say(lastDate, "");
        say(slowest, std::string(records::kNoTime));
        return;
    }
    say(firstDate, records::dateDisplay(runs.front().date));
    say(lastDate, records::dateDisplay(runs.back().date));
    say(slowest, records::timeDisplay(records::splitTime(slowestOf(runs))));
}

}  // namespace ft::kids
