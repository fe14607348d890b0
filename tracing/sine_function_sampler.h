// The sine sampler, amplitude * sin(frequency * parameter + phase), and the
// wave stroke: its samples, shifted to the object's position, are the path
// that the follower walks as on an arc.
#pragma once

#include "tracing/function_sampler.h"
#include "tracing/stroke.h"
#include "tracing/stroke_end.h"

namespace ft::tracing {

class SineFunctionSampler final : public Stroke<AbstractFunctionSampler> {
public:
    // The largest value, in world units.
    float amplitude = 0.0f;
    // Radians per unit of the parameter.
    float frequency = 0.0f;
    // Radians added to the sine's argument.
    float phase = 0.0f;
    // Hides the stage decorations on the stage's last stroke.
    Ref<StrokeEnd> strokeEnd;

    SineFunctionSampler() = default;
    SineFunctionSampler(float amplitudeValue, float frequencyValue, float phaseValue)
        : amplitude(amplitudeValue), frequency(frequencyValue), phase(phaseValue) {}

    float GetValue(float parameter) const override;
    // Path point i := (parameter_i + x, value_i + y, 0) for the first N samples.
    void Draw();

    void onStart() override;

protected:
    void hideDecorations() override;
};

}  // namespace ft::tracing
