// A progress chart: the times of a stage's last completed runs (the child's
// history) against their dates, drawn by the game into a texture of its
// own: dates run left to right, times bottom (quick) to top (slow), and each
// run's dot is coloured by the tracing level it was played at (grey: none,
// green, orange, red: levels 1 to 3). Labels give the first and last dates
// and the slowest time.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/texture.h"
#include "platform/ui.h"
#include "records/run_history.h"

namespace ft::kids {

class ProgressChart : public Component {
public:
    std::string stage;  // a records board row: "Straight", ..., "Coloring"
    Ref<Image> image;   // shows the chart
    int width = 480;    // texels
    int height = 300;
    Ref<Text> firstDate;
    Ref<Text> lastDate;
    Ref<Text> slowest;

    void onStart() override;

    // The chart of `runs` as texels, row 0 at the bottom (for tests and the
    // export as well as the picture).
    static std::vector<Color> draw(const std::vector<records::RunEntry>& runs, int width,
                                   int height);
    // Where each run's dot lies, in texels: x by date (runs of one day spread
    // across it), y by time, up to the slowest four fifths of the way up (the
    // top fifth is the slowest time's label); every dot lies whole inside the
    // plot, clear of the axes and the edges.
    static std::vector<Vec2> dotPositions(const std::vector<records::RunEntry>& runs, int width,
                                          int height);

private:
    Ref<Texture> texture_;
    Ref<Sprite> sprite_;
};

}  // namespace ft::kids
