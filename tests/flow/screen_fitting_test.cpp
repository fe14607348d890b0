// Small scene adapters: the background fade at 60 and at 20 frames a second,
// the scaler on a view 10 world units wide, and the take-turn picture's
// switch with "Sharing" absent, 0 and 1.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "flow/fade_bg.h"
#include "flow/reset_game.h"
#include "flow/screen_size.h"
#include "flow/switch_shere.h"
#include "language/localizable_image.h"
#include "platform/settings.h"
#include "platform/sprite_renderer.h"
#include "platform/texture.h"
#include "tests/flow/flow_fixture.h"

namespace ft::flow::test {
namespace {

class Fade : public FlowFixture {
protected:
    explicit Fade(double step = 1.0 / 60.0) : FlowFixture({1280, 720, step}) {}
    FadeBG& fade(float startAlpha) {
        GameObject& o = dormant("Background");
        o.addComponent<SpriteRenderer>().color = {0.2f, 0.4f, 0.6f, startAlpha};
        auto& f = o.addComponent<FadeBG>();
        o.setActive(true);
        return f;
    }
    float alpha(const FadeBG& f) const { return f.Background->color.a; }
};

class SlowFade : public Fade {
protected:
    SlowFade() : Fade(1.0 / 20.0) {}
};

TEST_F(Fade, AtSixtyFramesTheBackgroundIsOpaqueAfterTenStepsAndTheFadeEndsAfterHalfASecond) {
    FadeBG& f = fade(0.7f);  // whatever the scene set, the first step gives 0.1
    frame();
    EXPECT_FLOAT_EQ(alpha(f), 0.1f);
    EXPECT_FLOAT_EQ(f.Background->color.b, 0.6f) << "only the alpha changes";
    frames(9);
    EXPECT_NEAR(alpha(f), 1.0f, 1e-5f);
    EXPECT_TRUE(f.isFade);
    // Steps go on past 1 (drawn opaque) until the half second is over; the
    // first step after it ends the fade and leaves the colour alone.
    float last = alpha(f);
    while (f.isFade && engine_.frame() < 60) {
        last = alpha(f);
        frame();
    }
    // Thirty frame durations of 1/60 s add up to just over half a second.
    EXPECT_EQ(engine_.frame(), 29);
    EXPECT_FALSE(f.isFade);
    EXPECT_EQ(f.count, 1.0f);
    EXPECT_EQ(alpha(f), last);
    EXPECT_NEAR(alpha(f), 2.9f, 1e-4f);
    frame();
    EXPECT_EQ(f.routineCount(), 0u);
}

TEST_F(SlowFade, AtTwentyFramesTheFadeStillEndsFullyShown) {
    FadeBG& f = fade(0.0f);
    frames(9);
    EXPECT_NEAR(alpha(f), 0.9f, 1e-5f) << "nine steps fit in the half second";
    EXPECT_TRUE(f.isFade);
    frames(2);
    EXPECT_FALSE(f.isFade);
    EXPECT_EQ(alpha(f), 1.0f);
    frame();
    EXPECT_EQ(f.routineCount(), 0u);
}

class Fitting : public FlowFixture {
protected:
    Fitting() : FlowFixture({1000, 500, 1.0 / 60.0}) {}
};

TEST_F(Fitting, ScalerSpansTheVisibleWidth) {
    // Half height 2.5 on a 2:1 screen: 10 world units across, 5 up.
    scenes::findFirst<Camera>()->orthographicSize = 2.5f;
    EXPECT_FLOAT_EQ(ScreenSize::GetScreenToWorldWidth(), 10.0f);
    EXPECT_FLOAT_EQ(ScreenSize::GetScreenToWorldHeight(), 5.0f);
    GameObject& o = menu_->createObject("Picture");
    o.addComponent<Scaler>();
    o.addComponent<ResetGame>();
    frame();
    EXPECT_EQ(o.localScale(), (Vec3{10.0f, 10.0f, 10.0f}));
}

class TakeTurnPicture : public FlowFixture {
protected:
    language::LocalizableImage& picture() {
        GameObject& o = dormant("TakeTurn");
        auto& image = o.addComponent<language::LocalizableImage>();
        const Ref<Sprite> s =
            Sprite::create(*menu_, Texture::create(*menu_, 4, 4), {0, 0, 4, 4}, {0.5f, 0.5f}, 100);
        image.sprite = s;
        for (int l = 0; l < 3; ++l) {
            image.languageToSpriteTupleArray.push_back({l, s});
        }
        o.addComponent<SwitchShere>();
        o.setActive(true);
        return image;
    }
};

TEST_F(TakeTurnPicture, ShownOnlyWhileSharingIsStoredAsOne) {
    struct Case {
        const char* what;
        int stored;  // -1: absent
        bool shown;
    };
    for (const Case& c : {Case{"absent", -1, false}, Case{"0", 0, false}, Case{"1", 1, true},
                          Case{"2", 2, false}}) {
        SCOPED_TRACE(c.what);
        if (c.stored >= 0) {
            settings::setInt("Sharing", c.stored);
        }
        log_.clear();
        language::LocalizableImage& image = picture();
        frame();
        EXPECT_EQ(image.enabled(), c.shown);
        const int read = c.stored < 0 ? 0 : c.stored;
        EXPECT_EQ(image.gameObject().getComponent<SwitchShere>()->switchButton(), read);
        EXPECT_EQ(infos(std::to_string(read)), 1) << logText();
        EXPECT_EQ(settings::hasKey("Sharing"), c.stored >= 0) << "reading stores nothing";
    }
    EXPECT_EQ(errors(), 0) << logText();
}

}  // namespace
}  // namespace ft::flow::test
