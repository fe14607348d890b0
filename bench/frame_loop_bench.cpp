// Cost of one frame of the loop with many live components, and of building a
// scene from its JSON text.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/asset_cache.h"
#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "platform/kind.h"
#include "platform/scene.h"

namespace {

// A component whose per-frame work is a single addition, so the frame benchmark's time goes mostly
// to the engine's loop around it; the parsing benchmark names the same kind in its JSON.
class Spinner : public ft::Component {
public:
    float angle = 0.0f;
    void onFrame() override { angle += 1.0f; }
};

// The kind string must match the one written into BM_ReadSceneText's JSON, and "angle" the field
// set there.
FT_COMPONENT(Spinner, "BenchSpinner") {
    k.field("angle", &Spinner::angle);
}

void BM_FrameWithComponents(benchmark::State& state) {
    ft::engine::Engine engine({});
    ft::Scene& scene = ft::scenes::create("Bench");
    for (int i = 0; i < state.range(0); ++i) {
        scene.createObject("o" + std::to_string(i)).addComponent<Spinner>();
    }
    for (auto _ : state) {
        engine.runFrame();
    }
    // Items are component updates: 1000 objects over 50 iterations count as 50000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithComponents)->Arg(100)->Arg(1000);

void BM_ReadSceneText(benchmark::State& state) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < state.range(0); ++i) {
        // The comma goes before each object except the first, since JSON allows no trailing one.
        text +=
            (i ? "," : "") + std::string(R"({"name": "o)") + std::to_string(i) +
            R"(", "position": [1, 2, 3], "components": [{"kind": "BenchSpinner", "fields": {"angle": 2.5}}]})";
    }
    text += "]}";
    ft::engine::AssetCache assets(".");
    // The text is built before timing starts; destroying each returned result is timed.
    for (auto _ : state) {
        auto scene = ft::engine::readSceneText(text, "bench", "Bench", assets);
        benchmark::DoNotOptimize(scene);
    }
}
BENCHMARK(BM_ReadSceneText)->Arg(100)->Arg(1000);

}  // namespace
