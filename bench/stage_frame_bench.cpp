// Cost of one frame of a shipped tracing stage while a finger rests on the
// follower: the touch ray cast, the strokes' per-frame checks, animation and
// sound bookkeeping, without drawing (headless runs draw only screenshots).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/input_state.h"
#include "platform/scene.h"

namespace {

void BM_StageFrameFingerResting(benchmark::State& state) {
    ft::engine::EngineConfig config;
    config.contentDir = std::filesystem::path(FT_SOURCE_DIR) / "content";
    ft::engine::Engine engine(config);
    ft::scenes::load("StageStraight1.16_9");
    engine.runFrames(2);
    // The finger goes down where the first follower of StageStraight1.16_9 starts and stays.
    const ft::Vec2 onFollower{222.4f, 504.0f};
    engine.setInputFeeder(
        [onFollower, first = engine.frame() + 1](long long frame, ft::engine::InputState& in) {
            if (frame == first) {
                in.touchEvent(0, ft::TouchPhase::Began, onFollower);
            }
        });
    engine.runFrames(2);
    for (auto _ : state) {
        engine.runFrame();
    }
}
BENCHMARK(BM_StageFrameFingerResting);

}  // namespace
