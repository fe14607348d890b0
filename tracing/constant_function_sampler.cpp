// The constant sampler: its registration and its value.
#include "tracing/constant_function_sampler.h"

namespace ft::tracing {

FT_COMPONENT(ConstantFunctionSampler, "ConstantFunctionSampler") {
    describeSampler(k);
}

float ConstantFunctionSampler::GetValue(float parameter) const {
    checkDomain(parameter,
                "ConstantFunctionSampler::GetValue() - Given parameter is out of the function "
                "domain.");
    return 0.0f;
}

}  // namespace ft::tracing
