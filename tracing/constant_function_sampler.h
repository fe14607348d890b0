// The sampler of the constant function 0.
#pragma once

#include "tracing/function_sampler.h"

namespace ft::tracing {

class ConstantFunctionSampler final : public AbstractFunctionSampler {
public:
    ConstantFunctionSampler() = default;
    float GetValue(float parameter) const override;
};

}  // namespace ft::tracing
