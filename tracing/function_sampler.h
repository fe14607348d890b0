// Function samplers: a domain and a number of steps that turn a function of
// one variable into a list of sample points (parameter, value). The constant,
// line and sine samplers give the function; the sine sampler is also the
// wave stroke.
#pragma once

#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/kind.h"
#include "platform/math.h"

namespace ft::tracing {

class AbstractFunctionSampler : public Component {
public:
    // The parameter runs from domainMin to domainMax; the value at a
    // parameter outside them is refused.
    float domainMin = 0.0f;
    float domainMax = 1.0f;
    // The colour of the graph in editing tools.
    Color displayColor{0.0f, 0.0f, 0.0f, 0.0f};
    // The number N of steps across the domain; the sample list has N + 1 points.
    // A negative count is refused, and so is one above kMaxSampleCount: the
    // list (and the wave's path) is allocated from it, and 2^31 steps would
    // ask for tens of gigabytes. A wave drawn on a screen needs far fewer.
    int displaySampleCount = 1;
    static constexpr int kMaxSampleCount = 1'000'000;  // see displaySampleCount

    AbstractFunctionSampler() = default;

    // The function's value; throws std::domain_error outside the domain.
    virtual float GetValue(float parameter) const = 0;
    // N + 1 points at the parameters step * i + domainMin, i = 0..N, with
    // step = (domainMax - domainMin) / N. Throws what GetValue throws.
    std::vector<Vec2> GetSamplePointList() const;

    // Warns about a domain that runs backwards.
    void onCreate() override;

protected:
    // Throws std::domain_error(message) for a parameter below domainMin or
    // above domainMax; the bounds belong to the domain, NaN passes.
    void checkDomain(float parameter, const char* message) const;
};

template <class T>
void describeSampler(KindBuilder<T>& k) {
    k.field("domainMin", &T::domainMin);
    k.field("domainMax", &T::domainMax);
    k.field("displayColor", &T::displayColor);
    k.field("displaySampleCount", &T::displaySampleCount);
}

}  // namespace ft::tracing
