// The rubbing stage's tick: every press starts the canvas's timed check; a
// press before enough is rubbed also wobbles the tick back to where it was
// and shows the hint once the finger is off.
#include <gtest/gtest.h>

#include "flow/hint.h"
#include "platform/ui.h"
#include "scratch/scrubbable_sprite.h"
#include "scratch/tick_press.h"
#include "tests/scratch/scratch_fixture.h"

namespace ft::scratch::test {
namespace {

class Tick : public ScratchFixture {
protected:
    // A 16 x 16 canvas done once at most half of it is left to rub (its
    // brush as wide as the picture), a tick
    // on the interface, and a hint hand that rubs the canvas.
    Tick() {
        canvas_ = &canvas<ScrubbableSprite>(16, 16, 16, 10);
        canvas_->textureBrushPivotX = 8;
        canvas_->textureBrushPivotY = 5;
        canvas_->acceptableErrorPercentage = 50;
        reward(*canvas_);
        object("Interface").addComponent<Canvas>();
        GameObject& tick = object("Tick");
        rect_ = &tick.addComponent<RectTransform>();
        rect_->anchoredPosition = {300.0f, -200.0f};
        press_ = &tick.addComponent<TickPress>();
        press_->canvas = canvas_->gameObject();
        GameObject& hand = object("Hand");
        hand.addComponent<SpriteRenderer>();
        hint_ = &hand.addComponent<flow::Hint>();
        hint_->gesture = "rub";
        hint_->from = {canvas_->gameObject()};
        hint_->idleSeconds = 1000.0f;
        press_->hint = *hint_;
        frame();
    }
    // A press as the click gives it, with the finger still down on that frame.
    void pressWithFinger() {
        down(kCentre + Vec2{400.0f, -250.0f});
        frame();
        up(kCentre + Vec2{400.0f, -250.0f});
        press_->Press();
        frame();
    }

    ScrubbableSprite* canvas_ = nullptr;
    RectTransform* rect_ = nullptr;
    TickPress* press_ = nullptr;
    flow::Hint* hint_ = nullptr;
};

TEST_F(Tick, APressTooEarlyWobblesTheTickBackToItsPlaceAndShowsTheHint) {
    hint_->Hide();
    pressWithFinger();
    EXPECT_TRUE(press_->wobbling());
    bool moved = false;
    for (int i = 0; i < 30 && press_->wobbling(); ++i) {
        moved = moved || rect_->anchoredPosition.x != 300.0f;
        EXPECT_EQ(rect_->anchoredPosition.y, -200.0f);
        frame();
    }
    EXPECT_TRUE(moved);
    EXPECT_FALSE(press_->wobbling()) << "a small wobble, under half a second";
    EXPECT_EQ(rect_->anchoredPosition, (Vec2{300.0f, -200.0f}));
    EXPECT_TRUE(hint_->showing());

    // A second press mid-wobble wobbles again from the same place.
    pressWithFinger();
    frames(3);
    pressWithFinger();
    frames(40);
    EXPECT_EQ(rect_->anchoredPosition, (Vec2{300.0f, -200.0f}));

    seconds(3.0);  // the timed checks the presses started fail: nothing changes
    EXPECT_FALSE(canvas_->Finish);
    EXPECT_FALSE(canvas_->ClockBG->activeSelf());
    EXPECT_EQ(errors(), 0) << logText();
}

TEST_F(Tick, APressOnceEnoughIsRubbedDoesNotWobbleAndTheCheckFinishesTheStage) {
    down(kCentre + Vec2{0.5f, -3.5f});  // the lower nine rows of sixteen
    frame();
    up();
    frame();
    hint_->Hide();
    pressWithFinger();
    EXPECT_FALSE(press_->wobbling());
    frames(5);
    EXPECT_FALSE(hint_->showing());
    EXPECT_EQ(rect_->anchoredPosition, (Vec2{300.0f, -200.0f}));
    seconds(3.0);
    EXPECT_TRUE(canvas_->Finish);
    EXPECT_TRUE(canvas_->ClockBG->activeSelf());
}

}  // namespace
}  // namespace ft::scratch::test
