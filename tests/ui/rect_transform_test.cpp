// RectTransform::screenRect: anchored rectangles relative to the parent's
// rectangle, the screen for a canvas's children; a canvas spans the screen.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace ft::uitest {
namespace {

// Compares the rectangles computed from anchors, pivot, position and size with numbers worked out
// by hand. Each test makes a canvas, hangs rectangles under it with rectUnder and reads them back
// through screenRect, contains or layoutScale. The tests change fields and the screen size between
// reads and run no frame in between, so a result has to follow the current values at once. Plain
// layouts go through expectRect, while scaled ones allow a small tolerance.
class UiRectTransform : public UiFixture {
protected:
    // Makes a new object under the parent and fills in its rectangle. The returned reference is to
    // the component itself, so a test can move the rectangle later and read it again.
    RectTransform& rectUnder(GameObject& parent, const std::string& name, Vec2 anchorMin,
                             Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 sizeDelta) {
        auto& t = scene().createObject(name, &parent).addComponent<RectTransform>();
        t.anchorMin = anchorMin;
        t.anchorMax = anchorMax;
        t.pivot = pivot;
        t.anchoredPosition = position;
        t.sizeDelta = sizeDelta;
        return t;
    }
};

std::string show(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
           ", " + std::to_string(r.height) + ")";
}

// EXPECT_FLOAT_EQ allows only a few units in the last place, so this suits values that come out
// nearly exact. The checks do not stop at a failure: every wrong side is reported, each with the
// whole rectangle.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x) << show(actual);
    EXPECT_FLOAT_EQ(actual.y, expected.y) << show(actual);
    EXPECT_FLOAT_EQ(actual.width, expected.width) << show(actual);
    EXPECT_FLOAT_EQ(actual.height, expected.height) << show(actual);
}

TEST_F(UiRectTransform, AnchorsPivotAndSizeOnTheScreen) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;
    };
    // The screen is 1280 x 720.
    const std::vector<Case> cases = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {590, 335, 100, 50}},
        {"lower-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {10, 20, 30, 40}},
        {"upper-right corner, pivot there too",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 100},
         {1170, 610, 100, 100}},
        {"off-centre pivot",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.25f, 0.75f},
         {0, 0},
         {100, 100},
         {615, 285, 100, 100}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         {10, 20, 1260, 680}},
        {"stretched and moved", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, -5}, {0, 0}, {5, -5, 1280, 720}},
        {"a bar across the middle, pivot at its bottom",
         {0, 0.5f},
         {1, 0.5f},
         {0.5f, 0},
         {0, 10},
         {0, 80},
         {0, 370, 1280, 80}},
        {"the right half, pivot left",
         {0.5f, 0},
         {1, 1},
         {0, 0.5f},
         {0, 0},
         {0, 0},
         {640, 0, 640, 720}},
    };
    GameObject& root = canvas("Canvas");
    // The rectangles of earlier cases stay under the same canvas, so the later cases also show
    // that siblings do not affect each other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& t =
            rectUnder(root, c.name, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
        expectRect(t.screenRect(), c.expected);
    }
}

TEST_F(UiRectTransform, NestedRectanglesAreRelativeToTheirParent) {
    GameObject& root = canvas("Canvas");
    // (100, 100) to (300, 200).
    RectTransform& panel = rectUnder(root, "Panel", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100});
    // The right half of the panel.
    RectTransform& half =
        rectUnder(panel.gameObject(), "Half", {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // 20 x 20 at the half's upper-right corner, pivot at the centre.
    RectTransform& badge =
        rectUnder(half.gameObject(), "Badge", {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {20, 20});
    // A child of an object without a RectTransform is laid out on the screen.
    GameObject& bare = scene().createObject("Bare", &badge.gameObject());
    RectTransform& loose = rectUnder(bare, "Loose", {0, 0}, {0, 0}, {0, 0}, {1, 2}, {3, 4});

    expectRect(panel.screenRect(), {100, 100, 200, 100});
    // The left edge is 100 + 0.5 * 200 = 200, and half of the panel's 200 gives the width.
    expectRect(half.screenRect(), {200, 100, 100, 100});
    // The half ends at (300, 200), and a centred pivot takes 10 off each way.
    expectRect(badge.screenRect(), {290, 190, 20, 20});
    expectRect(loose.screenRect(), {1, 2, 3, 4});

    // Moving the parent moves the children.
    panel.anchoredPosition = {0, 0};
    // The panel's shift of -100 has to pass through the half to reach the badge: 290 - 100 = 190
    // and 190 - 100 = 90. A rectangle remembered from the earlier read would fail here.
    expectRect(badge.screenRect(), {190, 90, 20, 20});
}

TEST_F(UiRectTransform, ACanvasSpansTheScreenWhateverItsOwnFields) {
    GameObject& root = canvas("Canvas");
    auto& own = root.addComponent<RectTransform>();
    own.anchoredPosition = {300, 300};
    own.sizeDelta = {10, 10};
    RectTransform& child = rectUnder(root, "Child", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The canvas's own position and size are ignored, and the child stretched over it must see the
    // full screen too, not a 10 x 10 parent.
    expectRect(own.screenRect(), {0, 0, 1280, 720});
    expectRect(child.screenRect(), {0, 0, 1280, 720});

    engine().setScreenSize(800, 600);
    expectRect(child.screenRect(), {0, 0, 800, 600});
}

// A canvas with a reference resolution lays its children out in reference
// units and scales them by 2 ^ lerp(log2(w / refW), log2(h / refH), match).
TEST_F(UiRectTransform, AScaledCanvasKeepsCornersAndSizesInProportionOnEveryScreen) {
    GameObject& root = canvas("Canvas");
    auto& c = *root.getComponent<Canvas>();
    c.referenceResolution = {1280, 720};
    // 96 x 96, 36 units in from the top-left corner: the stages' back button.
    RectTransform& back = rectUnder(root, "Back", {0, 1}, {0, 1}, {0, 1}, {36, -36}, {96, 96});
    // Stretched to the canvas less 30 units each side: a panel.
    RectTransform& panel =
        rectUnder(root, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, -60});
    // 40 x 20 at the panel's centre.
    RectTransform& badge = rectUnder(panel.gameObject(), "Badge", {0.5f, 0.5f}, {0.5f, 0.5f},
                                     {0.5f, 0.5f}, {0, 0}, {40, 20});
    struct Case {
        const char* name;
        int width, height;
        float match;
        float scale;
    };
    // Twice as tall gives ratios 1 and 2, whose logs are 0 and 1. Halfway is 2 ^ 0.5, about 1.414,
    // where a plain average would give 1.5. At a match of 0.5 the scale is the square root of the
    // product of both ratios, which is how the last two cases are written. The match has to be
    // clamped to 0..1: unclamped, 3 would give 8 and -1 would give 0.5.
    const std::vector<Case> cases = {
        {"the reference itself", 1280, 720, 0.5f, 1.0f},
        {"twice the reference", 2560, 1440, 0.5f, 2.0f},
        {"twice as tall, following the width", 1280, 1440, 0.0f, 1.0f},
        {"twice as tall, following the height", 1280, 1440, 1.0f, 2.0f},
        {"twice as tall, halfway in log space", 1280, 1440, 0.5f, std::sqrt(2.0f)},
        {"a match above 1 follows the height", 1280, 1440, 3.0f, 2.0f},
        {"a match below 0 follows the width", 1280, 1440, -1.0f, 1.0f},
        {"4:3 at 2048 x 1536", 2048, 1536, 0.5f, std::sqrt(1.6f * 1536.0f / 720.0f)},
        {"20:9 at 2400 x 1080", 2400, 1080, 0.5f, std::sqrt(2400.0f / 1280.0f * 1.5f)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The same canvas and rectangles serve every case, so the scale must be worked out anew
        // from the screen and the match.
        engine().setScreenSize(k.width, k.height);
        c.matchWidthOrHeight = k.match;
        const float s = k.scale;
        const auto w = static_cast<float>(k.width);
        const auto h = static_cast<float>(k.height);
        // The scale comes from logs and powers, so it is not compared exactly. An error of 1e-4 in
        // it moves a 96-unit side by less than the 1e-2 allowed for pixels.
        EXPECT_NEAR(c.scaleFactor(), s, 1e-4f);
        EXPECT_NEAR(back.layoutScale(), s, 1e-4f);
        const Rect b = back.screenRect();
        EXPECT_NEAR(b.x, 36 * s, 1e-2f);
        // With y counted upwards, the top edge is y plus height. At scale 2 on a screen 1440 high
        // it lies at 1440 - 72 = 1368.
        EXPECT_NEAR(b.y + b.height, h - 36 * s, 1e-2f) << "the top edge keeps its margin";
        EXPECT_NEAR(b.width, 96 * s, 1e-2f);
        EXPECT_NEAR(b.height, 96 * s, 1e-2f);
        const Rect p = panel.screenRect();
        EXPECT_NEAR(p.x, 30 * s, 1e-2f);
        // In reference units the canvas is w / s wide, so the panel is (w / s - 60) * s = w - 60 *
        // s. Only the margin scales; the stretched part still fills the screen.
        EXPECT_NEAR(p.width, w - 60 * s, 1e-2f);
        EXPECT_NEAR(p.height, h - 60 * s, 1e-2f);
        const Rect m = badge.screenRect();
        EXPECT_NEAR(m.x + m.width / 2, w / 2, 1e-2f);
        EXPECT_NEAR(m.y + m.height / 2, h / 2, 1e-2f);
        EXPECT_NEAR(m.width, 40 * s, 1e-2f);
        // Presses meet the rectangle as drawn.
        EXPECT_TRUE(back.contains({b.x + b.width - 0.5f, b.y + 0.5f}));
        // Points are given in screen pixels, not reference units. At scale 2 the button runs from
        // 72 to 264, so 263.5 is inside and 264.5 is outside.
        EXPECT_FALSE(back.contains({b.x + b.width + 0.5f, b.y + 0.5f}));
    }
}

TEST_F(UiRectTransform, WithoutAUsableReferenceUnitsArePixels) {
    GameObject& root = canvas("Canvas");
    auto& c = *root.getComponent<Canvas>();
    RectTransform& t = rectUnder(root, "Box", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40});
    // Twice the usual screen makes a wrongly accepted reference visible: taking the width of
    // {1280, 0} alone would give 2, not 1.
    engine().setScreenSize(2560, 1440);
    struct Case {
        const char* name;
        Vec2 reference;
        float match;
    };
    // Comparisons with NaN are false, so a test for "zero or less" would let it through; a
    // reference has to be proved positive to count.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"no reference", {0, 0}, 0.5f},
        {"no reference height", {1280, 0}, 0.5f},
        {"a negative reference", {-1280, -720}, 0.5f},
        {"a reference that is no number", {nan, 720}, 0.5f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.referenceResolution = k.reference;
        c.matchWidthOrHeight = k.match;
        // Compared exactly, since the fallback is a plain 1 and not a rounded result.
        EXPECT_EQ(c.scaleFactor(), 1.0f);
        expectRect(t.screenRect(), {10, 20, 30, 40});
    }
    // A match that is no number follows the width.
    c.referenceResolution = {1280, 1440};
    // The ratios are now 2 for the width and 1 for the height, so only following the width gives
    // 2.
    c.matchWidthOrHeight = nan;
    EXPECT_FLOAT_EQ(c.scaleFactor(), 2.0f);
    // An object under no canvas is laid out in pixels.
    GameObject& loose = scene().createObject("Loose");
    EXPECT_EQ(loose.addComponent<RectTransform>().layoutScale(), 1.0f);
}

TEST_F(UiRectTransform, ContainsIsHalfOpenSoNeighboursNeverShareAPoint) {
    GameObject& root = canvas("Canvas");
    RectTransform& left = rectUnder(root, "Left", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    RectTransform& right = rectUnder(root, "Right", {0, 0}, {0, 0}, {0, 0}, {100, 0}, {100, 100});
    struct Case {
        Vec2 point;
        bool inLeft;
        bool inRight;
    };
    // The shared edge x = 100 belongs to the right box alone, because the lower edge is included
    // and the upper one is not. The same holds for y, so (150, 100) is in neither.
    for (const Case& c :
         {Case{{0, 0}, true, false}, Case{{99.5f, 50}, true, false}, Case{{100, 50}, false, true},
          Case{{150, 100}, false, false}, Case{{-0.1f, 50}, false, false}}) {
        SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
        EXPECT_EQ(left.contains(c.point), c.inLeft);
        EXPECT_EQ(right.contains(c.point), c.inRight);
    }
}

}  // namespace
}  // namespace ft::uitest
