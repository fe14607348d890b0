// Function samplers and the wave stroke: sample parameters, the functions and
// their domains, the wave path at the stroke's position, and scene loading.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/tracing/tracing_fixture.h"
#include "tracing/circle.h"
#include "tracing/constant_function_sampler.h"
#include "tracing/line_function_sampler.h"
#include "tracing/sine_function_sampler.h"

namespace ft::tracing::test {
namespace {

// A count of n gives n + 1 samples, both ends of the domain included: 4 steps over 0 to 1 give
// five parameters. Quarters are exact in binary, so they can be compared with EXPECT_EQ.
TEST(TracingSampler, SampleParametersRunFromDomainMinInEqualSteps) {
    ConstantFunctionSampler constant;
    constant.displaySampleCount = 4;
    const std::vector<Vec2> samples = constant.GetSamplePointList();
    ASSERT_EQ(samples.size(), 5u);
    const float parameters[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(samples[i], Vec2(parameters[i], 0.0f)) << i;
    }

    LineFunctionSampler line(2.0f);
    line.domainMin = 1.0f;
    line.domainMax = 2.0f;
    line.displaySampleCount = 2;
    const std::vector<Vec2> onLine = line.GetSamplePointList();
    ASSERT_EQ(onLine.size(), 3u);
    // Through the origin: the value is not measured from domainMin.
    EXPECT_EQ(onLine[0], Vec2(1.0f, 2.0f));
    EXPECT_EQ(onLine[2], Vec2(2.0f, 4.0f));
}

TEST(TracingSampler, ValuesOfTheThreeFunctions) {
    // The arguments are amplitude, frequency and phase, and the value is amplitude * sin(frequency
    // * x + phase). Here that is 2 * sin(pi / 2) = 2; in the next check 2 * 0.25 + 0.5 = 1 gives
    // sin(1).
    const SineFunctionSampler sine(2.0f, kPi, 0.0f);
    EXPECT_NEAR(sine.GetValue(0.5f), 2.0f, 1e-6f);
    EXPECT_NEAR(SineFunctionSampler(1.0f, 2.0f, 0.5f).GetValue(0.25f), std::sin(1.0f), 1e-6f);
    EXPECT_EQ(LineFunctionSampler(-3.0f).GetValue(0.5f), -1.5f);
    EXPECT_EQ(ConstantFunctionSampler().GetValue(0.5f), 0.0f);

    // NaN is not outside the domain.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons of NaN with a bound are false, so it passes the domain check. Sine and line
    // carry it into the result; the constant does not depend on its parameter.
    EXPECT_TRUE(std::isnan(sine.GetValue(nan)));
    EXPECT_TRUE(std::isnan(LineFunctionSampler(1.0f).GetValue(nan)));
    EXPECT_EQ(ConstantFunctionSampler().GetValue(nan), 0.0f);
}

TEST(TracingSampler, ParametersOutsideTheDomainRaiseTheSamplersMessage) {
    struct Case {
        std::unique_ptr<AbstractFunctionSampler> sampler;
        const char* message;
    };
    Case cases[3];
    cases[0] = {std::make_unique<ConstantFunctionSampler>(),
                "ConstantFunctionSampler::GetValue() - Given parameter is out of the function "
                "domain."};
    cases[1] = {std::make_unique<LineFunctionSampler>(2.0f),
                "LineFunctionSampler::GetValue() - Given parameter is out of the function domain."};
    cases[2] = {std::make_unique<SineFunctionSampler>(1.0f, 1.0f, 0.0f),
                "SineFunctionSampler::GetValue() - Given parameter is out of the function domain."};
    for (Case& c : cases) {
        AbstractFunctionSampler& s = *c.sampler;
        // Both bounds belong to the domain. They are exact floats, and nextafter gives the nearest
        // float beyond each, so a check that is off by the smallest step fails here.
        s.domainMin = -0.5f;
        s.domainMax = 1.5f;
        EXPECT_NO_THROW(s.GetValue(-0.5f));
        EXPECT_NO_THROW(s.GetValue(1.5f));
        for (float outside : {std::nextafter(-0.5f, -1.0f), std::nextafter(1.5f, 2.0f)}) {
            try {
                s.GetValue(outside);
                ADD_FAILURE() << c.message << " not raised for " << outside;
            } catch (const std::domain_error& e) {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
    }
}

// A count of 2^31 - 1 used to ask for some 25 GB before the first sample.
TEST(TracingSampler, CountsAboveTheBoundAreRefusedBeforeAnythingIsAllocated) {
    SineFunctionSampler sine(1.0f, 1.0f, 0.0f);
    sine.domainMax = 1e6f;
    sine.displaySampleCount = AbstractFunctionSampler::kMaxSampleCount;
    EXPECT_EQ(sine.GetSamplePointList().size(),
              static_cast<std::size_t>(AbstractFunctionSampler::kMaxSampleCount) + 1);
    // At the largest int, count + 1 would overflow, so the refusal has to come before the number
    // of samples is worked out in int.
    for (const int count :
         {AbstractFunctionSampler::kMaxSampleCount + 1, 1 << 30, std::numeric_limits<int>::max()}) {
        sine.displaySampleCount = count;
        EXPECT_THROW(sine.GetSamplePointList(), std::length_error) << count;
    }
    // The renderer has its own limit and reports it with another exception type; a refused count
    // leaves the line as it was, with no points.
    PolylineRenderer line;
    EXPECT_THROW(line.setPointCount(PolylineRenderer::kMaxPoints + 1), std::invalid_argument);
    EXPECT_THROW(line.setPointCount(std::numeric_limits<int>::max()), std::invalid_argument);
    EXPECT_EQ(line.pointCount(), 0);
}

// (0.1 - 0) / 3 * 3 + 0 rounds to just above 0.1 in single precision.
TEST(TracingSampler, LastSampleBeyondTheDomainStopsTheList) {
    SineFunctionSampler sine(1.0f, 1.0f, 0.0f);
    sine.domainMax = 0.1f;
    sine.displaySampleCount = 3;
    EXPECT_THROW(sine.GetSamplePointList(), std::domain_error);
    // Dividing by 4 and multiplying by 4 again is exact in binary, so the last sample falls on
    // domainMax itself and all 5 are returned.
    sine.displaySampleCount = 4;
    EXPECT_EQ(sine.GetSamplePointList().size(), 5u);
}

class TracingWave : public TracingFixture {
protected:
    // Leaves NextLine alone, so the stroke counts as the last one and reaching its end hides the
    // decorations. Their names start with the object's name, which keeps the decorations of
    // several waves in one scene apart.
    SineFunctionSampler& wave(GameObject& on, int samples, GameObject& walker) {
        on.addComponent<PolylineRenderer>();
        auto& stroke = on.addComponent<SineFunctionSampler>();
        stroke.amplitude = 0.5f;
        stroke.frequency = kPi;
        stroke.displaySampleCount = samples;
        stroke.MainObject = walker;
        stroke.CurrentLine = on;
        stroke.strokeEnd = decorations<StrokeEnd>(on.name() + "-");
        return stroke;
    }
};

// The renderer gets displaySampleCount points, not one more: 4 samples in steps of 0.25 stop at
// 0.75. The object's x and y are added and its z of 5 is dropped, so point 3 has x = 3.75 and z =
// 0.
TEST_F(TracingWave, PathHoldsTheFirstNSamplesAtTheStrokesPosition) {
    GameObject& walker = follower();
    GameObject& on = object("Wave", {3.0f, -1.0f, 5.0f});
    SineFunctionSampler& stroke = wave(on, 4, walker);
    frame();
    const PolylineRenderer& path = *stroke.pathRenderer;
    ASSERT_EQ(path.pointCount(), 4) << "one step short of domainMax";
    for (int i = 0; i < 4; ++i) {
        const float parameter = 0.25f * static_cast<float>(i);
        EXPECT_EQ(path.point(i), Vec3(parameter + 3.0f, stroke.GetValue(parameter) - 1.0f, 0.0f))
            << "point " << i;
    }
    EXPECT_EQ(walker.position(), path.point(0));
    // The straight distance between the two ends of the path, not the length along the curve.
    EXPECT_EQ(stroke.disMainPos, distance(path.point(0), path.point(3)));

    press();
    // Three moves cover the three steps from point 0 to point 3. The finger stays at kFar, away
    // from the path, so the walker advances without being touched or followed closely.
    moveFrames(3);
    EXPECT_EQ(walker.position(), path.point(3));
    EXPECT_TRUE(animator(walker).getBool("isEnd"));
    EXPECT_TRUE(decorationsHidden(*stroke.strokeEnd));
}

// With no samples the start fails when it asks for point 0; with 3 steps over 0 to 0.1 the last
// sample rounds past the domain and raises. The touches that follow neither move the walker nor
// repeat the message.
TEST_F(TracingWave, StartWithoutAUsablePathLogsAndStaysPut) {
    struct Case {
        const char* what;
        int samples;
        float domainMax;
        const char* logged;
    };
    for (const Case c : {Case{"no samples", 0, 1.0f, "polyline point 0 asked for"},
                         Case{"sample beyond the domain", 3, 0.1f,
                              "SineFunctionSampler::GetValue() - Given parameter is out"}}) {
        SCOPED_TRACE(c.what);
        log_.clear();
        GameObject& walker = follower({7, 7, 0});
        GameObject& on = object(std::string("Wave ") + c.what);
        SineFunctionSampler& stroke = wave(on, c.samples, walker);
        stroke.domainMax = c.domainMax;
        press();
        moveFrames(3);
        EXPECT_EQ(errors(c.logged), 1) << logText();
        EXPECT_EQ(walker.position(), Vec3(7, 7, 0));
        // The next round presses finger 0 again, so it must be up and gone first.
        lift();
        on.destroy();
        walker.destroy();
        frame();
    }
}

TEST_F(TracingWave, WinkRestartsOnEveryFrameAtTheEndOnWhichItIsSilent) {
    GameObject& walker = follower();
    SineFunctionSampler& stroke = wave(object("Wave"), 2, walker);
    stroke.CurrentLine = object("Holder");  // the stroke itself stays on
    stroke.NextLine = object("Next");
    stroke.WinkSound = sound(object("Wink"), 0.25f);
    press();
    moveFrames(1);
    ASSERT_TRUE(stroke.WinkSound->isPlaying());
    stroke.WinkSound->stop();
    // No move is fed on this frame: being at the end with the sound silent is enough to start it
    // again from 0.
    frame();
    EXPECT_TRUE(stroke.WinkSound->isPlaying());
    EXPECT_EQ(stroke.WinkSound->time(), 0.0f);
}

// Scenes name the samplers and their fields; a backwards domain warns as the
// scene loads.
TEST_F(TracingWave, SceneFileSetsTheSamplersAndABackwardsDomainWarns) {
    write("scenes/Samplers.json", R"({"objects": [
      {"name": "Follower", "components": [
        {"kind": "Animator", "fields": {"controller": "anim/follower.anim.json"}},
        {"kind": "AudioSource"}]},
      {"name": "Flat", "components": [{"kind": "ConstantFunctionSampler",
        "fields": {"domainMin": 1, "domainMax": 0, "displayColor": [1, 0, 0, 1],
                   "displaySampleCount": 3}}]},
      {"name": "Slope", "components": [{"kind": "LineFunctionSampler",
        "fields": {"domainMin": 0, "domainMax": 2, "slope": 0.5}}]},
      {"name": "Wave", "position": [1, 2, 0], "components": [
        {"kind": "PolylineRenderer"},
        {"kind": "SineFunctionSampler", "fields": {
          "domainMin": 0, "domainMax": 2, "displaySampleCount": 8, "amplitude": 1.5,
          "frequency": 3.1415927, "phase": 0.25, "MainObject": "Follower",
          "CurrentLine": "Wave", "NextLine": null}}]}
    ]})");
    scenes::load("Samplers");
    frame();
    frame();
    EXPECT_EQ(errors(), 0) << logText();
    // One warning that names Flat and one in total: the two samplers with their domains in order
    // stay silent, and the second frame does not repeat it.
    EXPECT_EQ(warnings("object Flat: Invalid domain range input."), 1) << logText();
    EXPECT_EQ(warnings("Invalid domain range input."), 1);

    auto* stroke = scenes::findFirst<SineFunctionSampler>();
    ASSERT_NE(stroke, nullptr);
    EXPECT_EQ(stroke->amplitude, 1.5f);
    EXPECT_EQ(stroke->phase, 0.25f);
    // 8 steps over 0 to 2 are 0.25 wide, so the path runs from parameter 0 to 1.75. Point 0 is the
    // object's (1, 2) with 1.5 * sin(0.25), about 0.371, added to y.
    ASSERT_EQ(stroke->pathRenderer->pointCount(), 8);
    EXPECT_EQ(stroke->pathRenderer->point(0), Vec3(1.0f, 2.0f + 1.5f * std::sin(0.25f), 0.0f));
    EXPECT_EQ(scenes::findFirst<LineFunctionSampler>()->slope, 0.5f);
}

}  // namespace
}  // namespace ft::tracing::test
