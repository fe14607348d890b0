// The sampler of a line through the origin: slope * parameter.
#pragma once

#include "tracing/function_sampler.h"

namespace ft::tracing {

class LineFunctionSampler final : public AbstractFunctionSampler {
public:
    float slope = 0.0f;  // value per unit of the parameter

    LineFunctionSampler() = default;
    explicit LineFunctionSampler(float slopeValue) : slope(slopeValue) {}
    float GetValue(float parameter) const override;
};

}  // namespace ft::tracing
