// Frames in which many objects each ask the scene something: the main
// camera, a ray cast, a 2D point test or a tag lookup. The scene holds a
// fixed handful of cameras, colliders and tagged objects beside the askers,
// so a frame should cost in proportion to the askers, not to their square.
// The floor is the same questions asked of plain lists of those few targets,
// one per asker, in the same run; `ns_per_object` and `floor_ns_per_object`
// show the curve from 10 to 10,000 askers. The goal is that the curve is
// linear: `growth` is a row's path-to-floor ratio over that of the row before
// it (ten times fewer askers, run just before), at most `growth_goal`; a
// quadratic curve grows tenfold from row to row. The floor is linear by
// construction, so dividing by it takes out what the machine did between the
// two rows (a core shared for a second with another program slows floor and
// path alike); `raw_growth`, the cost per asker over the row before's, is
// printed beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "bench/paired.h"
#include "engine/core/engine.h"
#include "platform/camera.h"
#include "platform/kind.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace {

using ft::Component;
using ft::GameObject;
using ft::Vec2;
using ft::Vec3;

// What the askers learned, so no query can be optimised away.
long long answers = 0;

class CameraAsker : public Component {
public:
    void onFrame() override { answers += ft::Camera::main() != nullptr; }
};
FT_COMPONENT(CameraAsker, "BenchCameraAsker") {}

class RayCaster : public Component {
public:
    void onFrame() override {
        answers += ft::physics::raycast(ft::Ray{{0.5f, 0.5f, -10.0f}, {0.0f, 0.0f, 1.0f}}) ? 1 : 0;
    }
};
FT_COMPONENT(RayCaster, "BenchRayCaster") {}

class PointTester : public Component {
public:
    void onFrame() override { answers += ft::physics::overlapPoint({0.5f, 0.5f}) != nullptr; }
};
FT_COMPONENT(PointTester, "BenchPointTester") {}

class TagAsker : public Component {
public:
    std::vector<GameObject*> found;
    void onFrame() override {
        ft::scenes::findWithTag("Line", found);
        answers += static_cast<long long>(found.size());
    }
};
FT_COMPONENT(TagAsker, "BenchTagAsker") {}

// The targets every asker asks about, as plain lists.
struct Targets {
    std::vector<ft::Camera*> cameras;
    std::vector<ft::Collider*> boxes;
    std::vector<ft::Collider2D*> shapes;
    std::vector<GameObject*> tagged;
};

// Eight of each: cameras (the first disabled), boxes and circles spread
// along x (the point and the ray meet the fourth), every shape tagged "Line".
Targets makeTargets(ft::Scene& scene) {
    Targets t;
    for (int i = 0; i < 8; ++i) {
        const float x = static_cast<float>(i - 3);
        GameObject& cam = scene.createObject("Camera" + std::to_string(i));
        cam.setPosition({0.0f, 0.0f, -10.0f});
        t.cameras.push_back(&cam.addComponent<ft::Camera>());
        GameObject& box = scene.createObject("Box" + std::to_string(i));
        box.setPosition({x, 0.0f, 0.0f});
        box.setTag("Line");
        t.boxes.push_back(&box.addComponent<ft::BoxCollider>());
        GameObject& dot = scene.createObject("Dot" + std::to_string(i));
        dot.setPosition({x, 0.0f, 0.0f});
        dot.setTag("Line");
        t.shapes.push_back(&dot.addComponent<ft::CircleCollider2D>());
        t.tagged.push_back(&box);
        t.tagged.push_back(&dot);
    }
    t.cameras.front()->setEnabled(false);
    return t;
}

bool counts(const Component& c) {
    const GameObject& o = c.gameObject();
    return c.enabled() && o.activeInHierarchy() && !o.destroyPending();
}

// The slab test of a ray along +z against a box: the same arithmetic a ray
// cast does for each box.
bool rayMeets(Vec3 origin, Vec3 min, Vec3 max, float& distance) {
    if (origin.x < min.x || origin.x > max.x || origin.y < min.y || origin.y > max.y) {
        return false;
    }
    distance = std::max(0.0f, min.z - origin.z);
    return max.z >= origin.z;
}

// One asker's question, asked of the plain lists.
long long floorQuery(int kind, const Targets& t, std::vector<GameObject*>& found) {
    switch (kind) {
        case 0:
            for (ft::Camera* c : t.cameras) {
                if (counts(*c)) {
                    return 1;
                }
            }
            return 0;
        case 1: {
            float best = std::numeric_limits<float>::infinity();
            for (ft::Collider* c : t.boxes) {
                Vec3 min;
                Vec3 max;
                float d = 0.0f;
                if (counts(*c) && c->gameObject().layer() != ft::kIgnoreRaycastLayer) {
                    c->worldBox(min, max);
                    if (rayMeets({0.5f, 0.5f, -10.0f}, min, max, d) && d < best) {
                        best = d;
                    }
                }
            }
            return std::isfinite(best) ? 1 : 0;
        }
        case 2:
            for (ft::Collider2D* c : t.shapes) {
                if (counts(*c) && c->overlapsPoint({0.5f, 0.5f})) {
                    return 1;
                }
            }
            return 0;
        default:
            found.clear();
            for (GameObject* o : t.tagged) {
                if (o->activeInHierarchy() && !o->destroyPending()) {
                    found.push_back(o);
                }
            }
            return static_cast<long long>(found.size());
    }
}

// A row's ratio may be at most this times the row's before it: linear, give
// or take the caches (a thousand askers no longer fit in the
// nearest ones), where a quadratic curve gives 10.
constexpr double kGrowthGoal = 2.0;

// The cost per asker and the ratio each row of each kind gave last (a row's
// function runs more than once while its iterations are worked out).
struct RowFigures {
    double perObject = 0.0;
    double ratio = 0.0;
};
std::map<int, RowFigures> rowFigures[4];

template <class Asker>
void queryCurve(benchmark::State& state, int kind) {
    ft::engine::Engine engine({});
    ft::Scene& scene = ft::scenes::create("Bench");
    const Targets targets = makeTargets(scene);
    const auto askers = static_cast<int>(state.range(0));
    for (int i = 0; i < askers; ++i) {
        scene.createObject("Asker" + std::to_string(i)).addComponent<Asker>();
    }
    engine.runFrames(2);  // started, lists built

    std::vector<std::vector<GameObject*>> found(static_cast<std::size_t>(askers));
    long long floorAnswers = 0;
    ft::bench::measurePaired(
        state, 0.0,
        [&] {
            for (auto& f : found) {
                floorAnswers += floorQuery(kind, targets, f);
            }
            benchmark::DoNotOptimize(floorAnswers);
        },
        [&] { engine.runFrame(); });
    benchmark::DoNotOptimize(answers);
    // The goal is the shape of the curve (flat per object), not one ratio.
    state.counters.erase("goal");
    const double perObject = state.counters["ms"] * 1e6 / askers;
    state.counters["ns_per_object"] = perObject;
    state.counters["floor_ns_per_object"] = state.counters["floor_ms"] * 1e6 / askers;
    const double ratio = state.counters["ratio"];
    std::map<int, RowFigures>& rows = rowFigures[kind];
    rows[askers] = {perObject, ratio};
    if (const auto before = rows.find(askers / 10);
        before != rows.end() && before->second.perObject > 0.0 && before->second.ratio > 0.0) {
        state.counters["growth"] = ratio / before->second.ratio;
        state.counters["raw_growth"] = perObject / before->second.perObject;
        state.counters["growth_goal"] = kGrowthGoal;
    }
}

void BM_MainCameraAskers(benchmark::State& state) {
    queryCurve<CameraAsker>(state, 0);
}
void BM_RayCasters(benchmark::State& state) {
    queryCurve<RayCaster>(state, 1);
}
void BM_PointTesters(benchmark::State& state) {
    queryCurve<PointTester>(state, 2);
}
void BM_TagAskers(benchmark::State& state) {
    queryCurve<TagAsker>(state, 3);
}

#define FT_QUERY_CURVE(bm) BENCHMARK(bm)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()
FT_QUERY_CURVE(BM_MainCameraAskers);
FT_QUERY_CURVE(BM_RayCasters);
FT_QUERY_CURVE(BM_PointTesters);
FT_QUERY_CURVE(BM_TagAskers);

}  // namespace
