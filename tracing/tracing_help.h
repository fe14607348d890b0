// The tracing level a stage plays at, and the game's own choice of it. The
// stored "TracingHelp" fixes a level for every category, or (0, or absent)
// leaves it to the game: each tracing category starts free, goes one level up
// after two runs completed at a level and one down after two runs in a row
// left before their end.
//
// One sits in every tracing stage; its strokes ask it for the level and pass
// it what the finger does, for the trail, the arrows and the glow of its
// guide. A stroke without one traces free, as every stroke did before.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/polyline.h"
#include "platform/ref.h"
#include "tracing/corridor.h"
#include "tracing/tracing_guide.h"

namespace ft::tracing {

class TracingHelp : public Component {
public:
    // The category's stage name: Straight, Diagonals or Curves.
    std::string category;
    // The category's first stage: a run of the category starts here.
    bool firstStage = false;
    // The category's last stage: the run is complete once `reward` is on.
    bool lastStage = false;
    // The stage's reward, switched on by the finale.
    Ref<GameObject> reward;
    // Draws the trail, the arrows and the glow; optional.
    Ref<TracingGuide> guide;

    // The level this stage plays at, fixed when it starts.
    TracingLevel level() const { return level_; }
    // The level a stage of `category` starts at now.
    static TracingLevel levelFor(const std::string& category);
    // Forgets the run under way, as a new session starts without one.
    static void forgetRun();

    // From the active stroke on each of its frames: its path, the point its
    // follower stands on, and the first touch in world units, if any.
    void strokeFrame(const PolylineRenderer& path, int at, const Vec2* touch, bool inside);

    void onStart() override;
    void onFrame() override;

private:
    TracingLevel level_ = TracingLevel::Free;
    bool counted_ = false;  // whether this stage's completion was counted
};

}  // namespace ft::tracing
