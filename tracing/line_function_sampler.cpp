// The line sampler: its registration and its value.
#include "tracing/line_function_sampler.h"

namespace ft::tracing {

FT_COMPONENT(LineFunctionSampler, "LineFunctionSampler") {
    describeSampler(k);
    k.field("slope", &LineFunctionSampler::slope);
}

float LineFunctionSampler::GetValue(float parameter) const {
    checkDomain(parameter,
                "LineFunctionSampler::GetValue() - Given parameter is out of the function domain.");
    return slope * parameter;
}

}  // namespace ft::tracing
