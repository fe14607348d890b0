// The sine sampler and the wave stroke built from its samples.
#include "tracing/sine_function_sampler.h"

#include <cmath>

namespace ft::tracing {

// Evaluates a sine over the sampler's domain and lays the samples out as the path of a stroke. At
// start the renderer gets its point count, Draw fills the points, and placeFollower, which reads
// them, comes last.
FT_COMPONENT(SineFunctionSampler, "SineFunctionSampler") {
    describeSampler(k);
    describeStroke(k);
    k.field("amplitude", &SineFunctionSampler::amplitude);
    k.field("frequency", &SineFunctionSampler::frequency);
    k.field("phase", &SineFunctionSampler::phase);
    k.field("strokeEnd", &SineFunctionSampler::strokeEnd);
    k.method("Draw", &SineFunctionSampler::Draw);
}

float SineFunctionSampler::GetValue(float parameter) const {
    checkDomain(parameter,
                "SineFunctionSampler::GetValue() - Given parameter is out of the function domain.");
    // With amplitude 2, frequency 1 and phase 0, parameter 0 gives 0 and pi/2 gives 2.
    return amplitude * std::sin(frequency * parameter + phase);
}

void SineFunctionSampler::onStart() {
    path().setPointCount(displaySampleCount);
    Draw();
    placeFollower();
}

void SineFunctionSampler::Draw() {
    PolylineRenderer* line = pathRenderer.get();
    if (!line) {
        return;
    }
    const std::vector<Vec2> samples = GetSamplePointList();
    const Vec3 at = gameObject().position();
    for (int i = 0; i < displaySampleCount; ++i) {
        const Vec2 s = samples[static_cast<std::size_t>(i)];
        // An object at (3, 1) turns sample (0.5, 2) into path point (3.5, 3, 0).
        line->setPoint(i, {s.x + at.x, s.y + at.y, 0.0f});
    }
}

void SineFunctionSampler::hideDecorations() {
    strokeEnd.require("strokeEnd").HideBgBlack();
}

}  // namespace ft::tracing
