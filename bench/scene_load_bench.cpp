// Reading and building a scene grows with its size and no faster: a scene
// of 3,000 stroke groups (a line of twenty points, its start and goal
// pictures and a sound, every group naming the same few assets) beside one
// of 300, read from text in the same run. Goal: the big one within 10 times
// the small one (counter "ratio"), and under 0.5 s ("ms"). The assets are
// cached by the first build, as a stage's are by the scene built ahead.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/paired.h"
#include "engine/core/engine.h"
#include "engine/core/scene_file.h"

namespace {

std::string strokeGroups(int count) {
    std::string text = R"({"version": 1, "objects": [)";
    text +=
        R"({"name": "Main Camera", "position": [0, 0, -10], "components": [{"kind": "Camera"}]})";
    for (int i = 0; i < count; ++i) {
        const std::string line = "Line" + std::to_string(i);
        std::string points;
        for (int p = 0; p < 20; ++p) {
            points += (p ? ", [" : "[") + std::to_string(p * 0.25) + ", " +
                      std::to_string(i % 7 * 0.5) + ", 0]";
        }
        text += R"(, {"name": ")" + line + R"(", "position": [0, 0, 0], "components": [)" +
                R"({"kind": "PolylineRenderer", "fields": {"points": [)" + points +
                R"(], "width": 0.16, "sortingOrder": 2}},)" +
                R"({"kind": "AudioSource", "fields": {"clip": "sound/moving.wav"}}]})";
        for (const char* end : {"Start", "Goal"}) {
            text += R"(, {"name": ")" + std::string(end) + R"(", "parent": ")" + line +
                    R"(", "position": [1, 0, 0], "components": [{"kind": "SpriteRenderer",)" +
                    R"( "fields": {"sprite": "art/stage/start.sprite.json", "sortingOrder": 3}}]})";
        }
    }
    return text + "]}";
}

void BM_SceneLoadStrokeGroups(benchmark::State& state) {
    ft::engine::EngineConfig config;
    config.contentDir = std::filesystem::path(FT_SOURCE_DIR) / "content";
    ft::engine::Engine engine(config);
    const std::string small = strokeGroups(300);
    const std::string big = strokeGroups(3000);
    auto build = [&](const std::string& text) {
        auto scene = ft::engine::readSceneText(text, "bench", "Bench", engine.assets());
        benchmark::DoNotOptimize(scene.get());
    };
    build(small);  // the assets cached, as by a scene built ahead
    ft::bench::measurePaired(
        state, 10.0, [&] { build(small); }, [&] { build(big); });
}
BENCHMARK(BM_SceneLoadStrokeGroups)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
