// Sampling a function over its domain, and the domain checks.
#include "tracing/function_sampler.h"

#include <stdexcept>
#include <string>

#include "platform/log.h"
#include "platform/object.h"

namespace ft::tracing {

// Spaces parameters evenly over the domain and pairs each with the value a subclass's GetValue
// returns, while checkDomain gives those subclasses a shared bounds test.
std::vector<Vec2> AbstractFunctionSampler::GetSamplePointList() const {
    if (displaySampleCount < 0) {
        throw std::invalid_argument("displaySampleCount " + std::to_string(displaySampleCount) +
                                    " is negative");
    }
    if (displaySampleCount > kMaxSampleCount) {
        throw std::length_error("displaySampleCount " + std::to_string(displaySampleCount) +
                                " is above " + std::to_string(kMaxSampleCount) +
                                ", the most a sampler takes");
    }
    const long long n = displaySampleCount;
    const float step = (domainMax - domainMin) / static_cast<float>(n);
    std::vector<Vec2> samples;
    samples.reserve(static_cast<std::size_t>(n) + 1);
    for (long long i = 0; i <= n; ++i) {
        // Multiplying by i instead of adding up steps keeps rounding errors from piling up, and
        // the cap on the count keeps i exact as a float. A domain of 0 to 1 with 4 steps gives 0,
        // 0.25, 0.5, 0.75 and 1.
        const float parameter = step * static_cast<float>(i) + domainMin;
        samples.push_back({parameter, GetValue(parameter)});
    }
    return samples;
}

// Only logs, and leaves the domain as given. With domainMin 1 and domainMax 0, checkDomain then
// refuses every number, as each is below 1 or above 0.
void AbstractFunctionSampler::onCreate() {
    if (domainMax - domainMin < 0.0f) {
        log::warning(kindName() + " on " + gameObject().describe() +
                     ": Invalid domain range input.");
    }
}

void AbstractFunctionSampler::checkDomain(float parameter, const char* message) const {
    if (parameter < domainMin || parameter > domainMax) {
        throw std::domain_error(message);
    }
}

}  // namespace ft::tracing
