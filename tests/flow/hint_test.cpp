// The hint hand: when it shows and goes, and the movement each gesture makes.
#include "flow/hint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/kind.h"
#include "platform/ui.h"
#include "tests/tracing/tracing_fixture.h"

namespace ft::flow {
namespace {

using tracing::test::TracingFixture;

class HintHand : public TracingFixture {
protected:
    // The hand: a sprite renderer and the hint on one object.
    Hint& hand(const std::string& gesture) {
        GameObject& o = object("Hand");
        o.addComponent<SpriteRenderer>().color = {1.0f, 1.0f, 1.0f, 0.8f};
        Hint& h = o.addComponent<Hint>();
        h.gesture = gesture;
        return h;
    }
    // A dotted path through `points`, on an object of its own.
    PolylineRenderer& path(const std::string& name, const std::vector<Vec3>& points) {
        auto& line = object(name).addComponent<PolylineRenderer>();
        line.points = points;
        return line;
    }
    static bool shown(const Hint& h) {
        return h.showing() && h.gameObject().getComponent<SpriteRenderer>()->enabled();
    }
};

TEST_F(HintHand, ShowsAtTheStartGoesAtATouchAndReturnsAfterTheIdleTime) {
    Hint& h = hand("trace");
    h.strokes.emplace_back(path("Line1", {{0, 0, 0}, {4, 0, 0}}));
    h.idleSeconds = 2.0f;
    h.seconds = 1.0f;
    h.passes = 2;
    frame();
    EXPECT_TRUE(shown(h)) << "on the stage's first frame";

    press();
    EXPECT_FALSE(shown(h)) << "gone on the frame of the first touch";
    frames(200);  // a finger held still counts as a touch all along
    EXPECT_FALSE(shown(h));
    lift();
    frames(118);  // two seconds from the lift, less a frame
    EXPECT_FALSE(shown(h));
    // Nothing moves meanwhile, so a window rests: the hand asks for the
    // frame it comes back in.
    const double wanted = engine_.nextFrameWanted() - engine_.now();
    EXPECT_GT(wanted, 0.0);
    EXPECT_LE(wanted, 2.0 / 60.0 + 1e-4);
    frames(2);
    EXPECT_TRUE(shown(h)) << "back after two idle seconds";

    // Two passes of a second, then it rests for the idle time again.
    frames(119);
    EXPECT_TRUE(shown(h));
    frames(2);
    EXPECT_FALSE(shown(h));
    frames(125);
    EXPECT_TRUE(shown(h));
    EXPECT_EQ(errors(), 0) << logText();
}

TEST_F(HintHand, FadesInOnTheFirstWaypointThenMovesAlongTheRoute) {
    Hint& h = hand("trace");
    h.strokes.emplace_back(path("Line1", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}));
    h.reach = 10.0f;
    h.seconds = 1.0f;
    frame();
    ASSERT_TRUE(shown(h));
    const auto& picture = *h.gameObject().getComponent<SpriteRenderer>();
    EXPECT_EQ(h.gameObject().position(), Vec3(0, 0, 0));
    EXPECT_LT(picture.color.a, 0.8f) << "fading in";
    frames(10);
    EXPECT_EQ(h.gameObject().position(), Vec3(0, 0, 0)) << "still for the first fifth of a pass";
    EXPECT_FLOAT_EQ(picture.color.a, 0.8f);
    frames(30);
    EXPECT_GT(h.gameObject().position().x, 0.0f);
    frames(16);
    EXPECT_EQ(h.gameObject().position(), Vec3(2, 2, 0)) << "resting at the end of the route";
    // Hidden, the renderer keeps its own colour.
    h.Hide();
    EXPECT_FLOAT_EQ(picture.color.a, 0.8f);
}

TEST_F(HintHand, AlongARoute) {
    const std::vector<Vec3> route{{0, 0, 0}, {3, 0, 0}, {3, 4, 0}};  // 7 units long
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float t;
        Vec3 at;
    };
    // Still for the first fifth, then 0.7 of the pass for 7 units, then resting.
    for (const Case& c : {Case{-1.0f, {0, 0, 0}}, Case{0.0f, {0, 0, 0}}, Case{0.2f, {0, 0, 0}},
                          Case{0.3f, {1, 0, 0}}, Case{0.5f, {3, 0, 0}}, Case{0.6f, {3, 1, 0}},
                          Case{0.9f, {3, 4, 0}}, Case{2.0f, {3, 4, 0}}, Case{nan, {0, 0, 0}}}) {
        SCOPED_TRACE(c.t);
        const Vec3 at = Hint::along(route, c.t);
        EXPECT_NEAR(at.x, c.at.x, 1e-5f);
        EXPECT_NEAR(at.y, c.at.y, 1e-5f);
    }
    EXPECT_EQ(Hint::along({}, 0.5f), Vec3(0, 0, 0));
    EXPECT_EQ(Hint::along({{1, 2, 0}}, 0.5f), Vec3(1, 2, 0));
    EXPECT_EQ(Hint::along({{1, 2, 0}, {1, 2, 0}}, 0.5f), Vec3(1, 2, 0));
}

TEST_F(HintHand, TraceFollowsTheActiveStrokeFromWhereItsFollowerStands) {
    Hint& h = hand("trace");
    PolylineRenderer& first = path("Line1", {{0, 0, 0}, {1, 0, 0}});
    // Three points traced: they lie collapsed on the follower at (3, 1).
    PolylineRenderer& second =
        path("Line2", {{3, 1, 0}, {3, 1, 0}, {3, 1, 0}, {4, 1, 0}, {6, 1, 0}, {9, 1, 0}});
    h.strokes = {Ref<PolylineRenderer>(first), Ref<PolylineRenderer>(second)};
    h.reach = 2.5f;
    first.gameObject().setActive(false);

    const std::vector<Vec3> route = h.route();
    ASSERT_EQ(route.size(), 3u);
    EXPECT_EQ(route[0], Vec3(3, 1, 0));
    EXPECT_EQ(route[1], Vec3(4, 1, 0));
    EXPECT_EQ(route[2], Vec3(5.5f, 1, 0)) << "cut at the reach, inside a segment";

    second.gameObject().setActive(false);
    EXPECT_TRUE(h.route().empty()) << "no stroke to trace";
    frame();
    EXPECT_FALSE(h.showing()) << "nothing to show shows nothing";
    EXPECT_EQ(errors(), 0) << logText();
}

TEST_F(HintHand, RubPickAndDragRoutes) {
    GameObject& swatch = object("Swatch", {-6, 2, 0});
    GameObject& region = object("Region", {1, 1, 0});
    GameObject& pieceA = object("PieceA", {-4, 3, 0});
    GameObject& pieceB = object("PieceB", {-4, 0, 0});
    GameObject& placeA = object("PlaceA", {4, 0, 0});
    GameObject& placeB = object("PlaceB", {4, 3, 0});
    placeA.addComponent<SpriteRenderer>().setEnabled(false);
    placeB.addComponent<SpriteRenderer>().setEnabled(false);

    Hint& rub = hand("rub");
    rub.from.emplace_back(region);
    rub.reach = 1.0f;
    const std::vector<Vec3> rows = rub.route();
    ASSERT_EQ(rows.size(), 5u);
    // Row by row from the top down, side to side.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_FLOAT_EQ(rows[i].x, i % 2 == 0 ? 0.0f : 2.0f) << i;
        EXPECT_FLOAT_EQ(rows[i].y, 1.3f - 0.15f * static_cast<float>(i)) << i;
    }

    Hint& pick = hand("pick");
    pick.from.emplace_back(swatch);
    pick.to.emplace_back(region);
    pick.reach = 1.0f;
    const std::vector<Vec3> picked = pick.route();
    ASSERT_EQ(picked.size(), 6u);
    EXPECT_EQ(picked[0], swatch.position()) << "the tap on the swatch";
    EXPECT_EQ(std::vector<Vec3>(picked.begin() + 1, picked.end()), rows)
        << "then rubbing where the colour goes";

    Hint& drag = hand("drag");
    drag.from = {Ref<GameObject>(pieceA), Ref<GameObject>(pieceB)};
    drag.to = {Ref<GameObject>(placeA), Ref<GameObject>(placeB)};
    EXPECT_EQ(drag.route(), (std::vector<Vec3>{{-4, 3, 0}, {4, 0, 0}}));
    placeA.getComponent<SpriteRenderer>()->setEnabled(true);  // piece A is in its place
    EXPECT_EQ(drag.route(), (std::vector<Vec3>{{-4, 0, 0}, {4, 3, 0}}));
    placeB.getComponent<SpriteRenderer>()->setEnabled(true);
    EXPECT_TRUE(drag.route().empty()) << "every piece placed";

    // A region coloured in full is done: the hand shows the next swatch and
    // region. Swatches switched off (the stage is done) leave nothing to pick.
    GameObject& swatch2 = object("Swatch2", {-6, 0, 0});
    GameObject& region2 = object("Region2", {2, -1, 0});
    region.addComponent<SpriteRenderer>().color = {1.0f, 1.0f, 1.0f, 0.99f};
    region2.addComponent<SpriteRenderer>().color = {1.0f, 1.0f, 1.0f, 0.0f};
    pick.from.emplace_back(swatch2);
    pick.to.emplace_back(region2);
    EXPECT_EQ(pick.route().front(), swatch.position()) << "not quite coloured yet";
    region.getComponent<SpriteRenderer>()->color.a = 1.0f;
    EXPECT_EQ(pick.route().front(), swatch2.position());
    // A marker inside a region, where rubbing shows best, stands for its region.
    GameObject& spot = scene().createObject("RubHere", &region2);
    spot.setLocalPosition({0.0f, -1.0f, 0.0f});
    pick.to[1] = spot;
    EXPECT_EQ(pick.route()[1], Vec3(1, -1.7f, 0)) << "rubbing round the marker";
    region2.getComponent<SpriteRenderer>()->color.a = 1.0f;
    EXPECT_TRUE(pick.route().empty()) << "its region coloured in full";
    swatch.setActive(false);
    swatch2.setActive(false);
    EXPECT_TRUE(pick.route().empty());
}

TEST_F(HintHand, DotsGoRoundThePictureFromTheFirstDotStillThere) {
    // Two pictures of three dots each, on a square's corners.
    GameObject& sun = object("Sun");
    GameObject& kite = object("Kite");
    const std::vector<Vec3> at{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {6, 0, 0}, {8, 0, 0}, {8, 2, 0}};
    Hint& h = hand("dots");
    std::vector<GameObject*> dots;
    for (std::size_t i = 0; i < at.size(); ++i) {
        dots.push_back(&object("Dot" + std::to_string(i), at[i]));
        h.from.emplace_back(*dots.back());
        h.to.emplace_back(i < 3 ? sun : kite);
    }
    h.reach = 100.0f;
    frame();
    struct Case {
        std::vector<std::size_t> wiped;  // dots gone so far
        std::vector<Vec3> route;
    };
    for (const Case& c : {
             Case{{}, {at[0], at[1], at[2]}},  // round the first picture only
             Case{{0}, {at[1], at[2]}},
             Case{{1}, {at[0], at[1], at[2]}},  // past the place of a wiped dot
             Case{{2}, {at[0], at[1]}},         // not on to where nothing is left
             Case{{0, 2}, {{1.7f, 0, 0}, {2.3f, 0, 0}, {1.7f, 0, 0}}},  // across the last one
             Case{{0, 1, 2}, {at[3], at[4], at[5]}},                    // the next picture
             Case{{0, 1, 2, 3, 4, 5}, {}},
         }) {
        SCOPED_TRACE(::testing::PrintToString(c.wiped));
        for (std::size_t i = 0; i < dots.size(); ++i) {
            const bool gone = std::find(c.wiped.begin(), c.wiped.end(), i) != c.wiped.end();
            dots[i]->setActive(!gone);
        }
        const std::vector<Vec3> route = h.route();
        ASSERT_EQ(route.size(), c.route.size());
        for (std::size_t i = 0; i < route.size(); ++i) {
            EXPECT_NEAR(route[i].x, c.route[i].x, 1e-5f) << i;
            EXPECT_NEAR(route[i].y, c.route[i].y, 1e-5f) << i;
        }
    }

    // Without pictures the dots are one way round; `reach` cuts it short.
    for (GameObject* dot : dots) {
        dot->setActive(true);
    }
    h.to.clear();
    h.reach = 5.0f;
    EXPECT_EQ(h.route(), (std::vector<Vec3>{at[0], at[1], at[2]}))
        << "4 units; the next dot would make it 8.5";
    EXPECT_EQ(errors(), 0) << logText();
}

TEST_F(HintHand, RubbingEndsOnTheButtonThatSaysItIsDone) {
    GameObject& flower = object("Flower", {1, 1, 0});
    // A 150-unit button 40 units in from the bottom-right corner of the
    // 1280x720 screen: its middle is 1165, 115 in pixels, 72 a world unit.
    GameObject& ui = object("Interface");
    ui.addComponent<Canvas>();
    GameObject& tick = scene().createObject("Done", &ui);
    auto& rect = tick.addComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {1.0f, 0.0f};
    rect.anchoredPosition = {-40.0f, 40.0f};
    rect.sizeDelta = {150.0f, 150.0f};
    Hint& h = hand("rub");
    h.from.emplace_back(flower);
    h.to.emplace_back(tick);
    h.reach = 1.0f;
    const std::vector<Vec3> route = h.route();
    ASSERT_EQ(route.size(), 6u) << "five rows of rubbing, then the button";
    EXPECT_NEAR(route.back().x, 525.0f / 72.0f, 1e-4f);
    EXPECT_NEAR(route.back().y, -245.0f / 72.0f, 1e-4f);

    // A button in the world is pressed where it stands; one switched off is
    // not shown.
    GameObject& stone = object("Stone", {-3, 2, 0});
    h.to[0] = stone;
    EXPECT_EQ(h.route().back(), Vec3(-3, 2, 0));
    stone.setActive(false);
    EXPECT_EQ(h.route().size(), 5u);
}

TEST_F(HintHand, NeverShowsOnceTheStageIsOver) {
    Hint& h = hand("rub");
    h.from.emplace_back(object("Middle"));
    GameObject& reward = object("Reward");
    reward.setActive(false);
    h.until.emplace_back(reward);
    h.idleSeconds = 0.5f;
    frame();
    ASSERT_TRUE(shown(h));
    reward.setActive(true);
    frame();
    EXPECT_FALSE(shown(h));
    frames(200);
    EXPECT_FALSE(shown(h));
    h.Show();
    EXPECT_FALSE(shown(h)) << "not even when asked";
}

// The hand keeps one list for its route and fills it again each time it
// shows: whatever it held before (a longer route, another gesture's) leaves
// nothing behind, also when there is nothing to show now.
TEST_F(HintHand, ARouteFilledOverAnOldOneIsTheRouteAlone) {
    GameObject& swatch = object("Swatch", {-6, 2, 0});
    GameObject& region = object("Region", {1, 1, 0});
    GameObject& place = object("Place", {4, 0, 0});
    place.addComponent<SpriteRenderer>().setEnabled(false);
    GameObject& lone = object("LoneDot", {3, 3, 0});

    Hint& trace = hand("trace");
    trace.strokes.emplace_back(path("Line1", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    Hint& rub = hand("rub");
    rub.from.emplace_back(region);
    Hint& pick = hand("pick");
    pick.from.emplace_back(swatch);
    pick.to.emplace_back(region);
    Hint& drag = hand("drag");
    drag.from.emplace_back(swatch);
    drag.to.emplace_back(place);
    Hint& dots = hand("dots");
    dots.from.emplace_back(lone);
    Hint& nothing = hand("trace");
    nothing.strokes.emplace_back(path("Hidden", {{0, 0, 0}, {1, 0, 0}}));
    nothing.strokes[0]->gameObject().setActive(false);
    frame();

    const std::vector<Vec3> old(9, Vec3{50, 50, 0});
    for (Hint* h : {&trace, &rub, &pick, &drag, &dots, &nothing}) {
        SCOPED_TRACE(h->gesture);
        const std::vector<Vec3> fresh = h->route();
        EXPECT_EQ(fresh.empty(), h == &nothing);
        std::vector<Vec3> kept = old;
        h->routeInto(kept);
        EXPECT_EQ(kept, fresh);
        h->routeInto(kept);
        EXPECT_EQ(kept, fresh) << "filled again over itself";
    }
    EXPECT_EQ(errors(), 0) << logText();
}

TEST_F(HintHand, ASetUpFaultIsLoggedOnceAndTheHandStaysAway) {
    struct Case {
        const char* gesture;
        bool withFrom;
        bool withTo;
        const char* logged;
    };
    for (const Case& c :
         {Case{"wave", true, true, "\"wave\" is none of"},
          Case{"trace", false, false, "needs its strokes"}, Case{"rub", false, false, "needs from"},
          Case{"drag", true, false, "needs a to for each from"}}) {
        SCOPED_TRACE(c.gesture);
        const int before = errors();
        Hint& h = hand(c.gesture);
        if (c.withFrom) {
            h.from.emplace_back(object("From"));
        }
        if (c.withTo) {
            h.to.emplace_back(object("To"));
        }
        frames(3);
        EXPECT_EQ(errors() - before, 1) << logText();
        EXPECT_EQ(errors(c.logged), 1) << logText();
        EXPECT_FALSE(h.showing());
        h.gameObject().setActive(false);
    }
}

}  // namespace
}  // namespace ft::flow
