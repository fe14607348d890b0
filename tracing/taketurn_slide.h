// The take-turn slide: a straight dotted path between two waypoints along
// which the child drags the slide's own object, one point per drag frame.
// At the end the take-turn log records the turn and the next scene loads.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/polyline.h"
#include "platform/ref.h"
#include "records/save_taketurn.h"

namespace ft::tracing {

class TaketurnSlide : public Component {
public:
    // The polyline renderer on the slide's own object; world points.
    Ref<PolylineRenderer> pathRenderer;
    // Entries 0 and 1 are the two ends; further entries are not read.
    std::vector<Ref<GameObject>> Posiotions;
    // Path points; a whole number of at least 1.
    float numPoints = 50.0f;
    // Placed on the path at start; the traced points gather at its position.
    Ref<GameObject> MainObject;
    // The path point where the slide stands.
    int currentPosition = 0;
    // Loaded once the slide reaches its last point.
    std::string nextScene;
    // Logs the turn before nextScene loads.
    Ref<records::SaveTaketurn> saveTaketurn;
    // Switched on at the end (the stars and the cheer); nextScene then loads
    // rewardSeconds later. Without one it loads at once.
    Ref<GameObject> reward;
    float rewardSeconds = 2.0f;

    // Lays the one segment from p0 to p1 from path index n on.
    void CrateLine(int n, GameObject& p0, GameObject& p1);
    static Vec3 CalculateLinearPoint(float t, Vec3 p0, Vec3 p1);
    // At the last point, once: log the turn, then the reward and nextScene.
    void CheckEndLine();
    void LoadNext();

    void onCreate() override;
    void onStart() override;
    void onDrag() override;

private:
    PolylineRenderer& path() const;
    bool built_ = false;  // whether start laid the path; a slide whose start failed does not move
    bool ended_ = false;  // the turn is logged: a finger still dragging logs nothing more
};

}  // namespace ft::tracing
