// RectTransform::screenRect: anchored rectangles relative to the parent's
// rectangle, the screen for a canvas's children; a canvas spans the screen.
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace ft::uitest {
namespace {

class UiRectTransform : public UiFixture {
protected:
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
    expectRect(half.screenRect(), {200, 100, 100, 100});
    expectRect(badge.screenRect(), {290, 190, 20, 20});
    expectRect(loose.screenRect(), {1, 2, 3, 4});

    // Moving the parent moves the children.
    panel.anchoredPosition = {0, 0};
    expectRect(badge.screenRect(), {190, 90, 20, 20});
}

TEST_F(UiRectTransform, ACanvasSpansTheScreenWhateverItsOwnFields) {
    GameObject& root = canvas("Canvas");
    auto& own = root.addComponent<RectTransform>();
    own.anchoredPosition = {300, 300};
    own.sizeDelta = {10, 10};
    RectTransform& child = rectUnder(root, "Child", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    expectRect(own.screenRect(), {0, 0, 1280, 720});
    expectRect(child.screenRect(), {0, 0, 1280, 720});

    engine().setScreenSize(800, 600);
    expectRect(child.screenRect(), {0, 0, 800, 600});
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
