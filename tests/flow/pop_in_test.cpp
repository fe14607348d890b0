// Reward pictures that pop in: the size over time, and what switching the
// picture on does to an interface rectangle and to an object in the world.
#include "flow/pop_in.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/kind.h"
#include "platform/ui.h"
#include "tests/tracing/tracing_fixture.h"

namespace ft::flow {
namespace {

using tracing::test::TracingFixture;

TEST(PopInSize, GrowsPastItsSizeAndSettles) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float t;
        float duration;
        float share;
    };
    for (const Case& c : {Case{-1.0f, 0.35f, 0.0f}, Case{0.0f, 0.35f, 0.0f}, Case{nan, 0.35f, 0.0f},
                          Case{0.35f, 0.35f, 1.0f}, Case{5.0f, 0.35f, 1.0f}, Case{0.1f, 0.0f, 1.0f},
                          Case{0.1f, nan, 1.0f}, Case{0.1f, -1.0f, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " duration " << c.duration);
        EXPECT_FLOAT_EQ(PopIn::sizeAt(c.t, c.duration), c.share);
    }
    // On the way it rises steadily to about a tenth over, then comes back.
    float highest = 0.0f;
    float previous = 0.0f;
    bool rising = true;
    for (int i = 1; i < 100; ++i) {
        const float s = PopIn::sizeAt(0.35f * static_cast<float>(i) / 100.0f, 0.35f);
        if (rising && s < previous) {
            rising = false;
            EXPECT_GT(i, 50) << "the top comes late in the pop";
        }
        EXPECT_EQ(rising, s >= previous) << "one rise, one fall, at " << i;
        highest = std::max(highest, s);
        previous = s;
    }
    EXPECT_NEAR(highest, 1.1f, 0.01f);
}

class PopInPicture : public TracingFixture {};

TEST_F(PopInPicture, SwitchedOnItStartsFromNothingAndGrowsAfterItsDelay) {
    GameObject& canvas = object("Interface");
    canvas.addComponent<Canvas>();
    GameObject& star = scene().createObject("Star", &canvas);
    auto& rect = star.addComponent<RectTransform>();
    rect.sizeDelta = {200.0f, 100.0f};
    auto& pop = star.addComponent<PopIn>();
    pop.delay = 0.1f;
    pop.duration = 0.2f;
    GameObject& world = object("WorldStar");
    world.setLocalScale({0.5f, 0.5f, 1.0f});
    world.addComponent<PopIn>().duration = 0.2f;
    star.setActive(false);
    world.setActive(false);
    frame();

    star.setActive(true);
    world.setActive(true);
    EXPECT_EQ(rect.sizeDelta, Vec2(0.0f, 0.0f)) << "never a frame at its full size first";
    EXPECT_EQ(world.localScale(), Vec3(0.0f, 0.0f, 0.0f));
    frames(5);  // within the delay
    EXPECT_EQ(rect.sizeDelta, Vec2(0.0f, 0.0f));
    EXPECT_GT(world.localScale().x, 0.0f);
    frames(20);
    EXPECT_EQ(rect.sizeDelta, Vec2(200.0f, 100.0f));
    EXPECT_EQ(world.localScale(), Vec3(0.5f, 0.5f, 1.0f));

    // Switched off and on again, it pops again to the same size.
    star.setActive(false);
    frame();
    star.setActive(true);
    EXPECT_EQ(rect.sizeDelta, Vec2(0.0f, 0.0f));
    frames(25);
    EXPECT_EQ(rect.sizeDelta, Vec2(200.0f, 100.0f));
    EXPECT_EQ(errors(), 0) << logText();
}

}  // namespace
}  // namespace ft::flow
