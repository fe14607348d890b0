// Point tests against 2D colliders: which collider answers when several
// overlap, and the shapes of boxes, circles and polygons in world space.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace ft::physics_test {
namespace {

using PhysicsOverlap = PhysicsFixture;

// Three rules of order are tried by taking away the collider that answers, one after another:
// scenes in the order they were loaded, objects in the order they were made in a scene, and
// colliders in the order they were added to an object.
TEST_F(PhysicsOverlap, OverlappingCollidersAnswerTheFirstInSceneOrder) {
    // Made first, but its scene was loaded second.
    Scene& later = scenes::create("PhysicsLater");
    CircleCollider2D& inLater = circle("InLater", {0.0f, 0.0f}, 1.0f, &later);
    CircleCollider2D& a = circle("A", {0.0f, 0.0f}, 1.0f);
    CircleCollider2D& b1 = circle("B", {0.5f, 0.0f}, 1.0f);
    // A second collider on the same object, at the same place and of the same size, so that
    // nothing but the order of adding tells the two apart.
    auto& b2 = b1.gameObject().addComponent<CircleCollider2D>();
    b2.radius = 1.0f;
    // Inside all four circles: 0.25 from the centres at x 0 and 0.25 from those at x 0.5, with
    // radius 1.
    const Vec2 p{0.25f, 0.0f};

    // Asked repeatedly, since an answer that depended on an earlier query could be right the first
    // time by chance.
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(physics::overlapPoint(p), &a) << "query " << i;
    }
    a.setEnabled(false);
    EXPECT_EQ(physics::overlapPoint(p), &b1);
    b1.setEnabled(false);
    EXPECT_EQ(physics::overlapPoint(p), &b2);
    // Switches off the whole object this time, so both of its colliders are out and just the later
    // scene is left.
    b2.gameObject().setActive(false);
    EXPECT_EQ(physics::overlapPoint(p), &inLater);
    // A destroyed object still answers until the end of its frame.
    inLater.gameObject().destroy();
    EXPECT_EQ(physics::overlapPoint(p), &inLater);
    // The frame's end removes the object for good. inLater must not be used after this line.
    engine_.runFrame();
    EXPECT_EQ(physics::overlapPoint(p), nullptr);
    // Back on: the same order again.
    a.setEnabled(true);
    // This brings back the object but not b1, which was disabled by itself and stays so. That is
    // why b2 answers for B below: x 1.4 is 0.9 from B's centre and 1.4 from A's.
    b2.gameObject().setActive(true);
    EXPECT_EQ(physics::overlapPoint(p), &a);
    // Only where it overlaps: at x 1.4 only B reaches.
    EXPECT_EQ(physics::overlapPoint({1.4f, 0.0f}), &b2);
}

TEST_F(PhysicsOverlap, MissesAndBadPointsGiveNothing) {
    circle("C", {0.0f, 0.0f}, 1.0f);
    place("Box", {5.0f, 0.0f, 0.0f}).addComponent<BoxCollider2D>();
    // The point is 2.83 from the circle's centre, and the box is far off to the right.
    EXPECT_EQ(physics::overlapPoint({2.0f, 2.0f}), nullptr);
    // A point that is not a finite number must come back as a miss and not match a shape through a
    // failed comparison.
    EXPECT_EQ(physics::overlapPoint({std::numeric_limits<float>::quiet_NaN(), 0.0f}), nullptr);
    EXPECT_EQ(physics::overlapPoint({std::numeric_limits<float>::infinity(), 0.0f}), nullptr);
    // 3D boxes are no 2D colliders.
    box("Box3D", {2.0f, 2.0f, 0.0f});
    EXPECT_EQ(physics::overlapPoint({2.0f, 2.0f}), nullptr);
}

// A "C" opening to +x: three units square with a notch from y 1 to 2 and x 1 to 3.
const std::vector<Vec2> kCShape{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {3, 2}, {3, 3}, {0, 3}};

// A collider is built by make on an object placed with position and scale, and points are then
// tested in world space. The offset, size and radius given to make are in the object's own units,
// before its scale.
struct ShapeCase {
    const char* what;
    Vec3 position;
    Vec3 scale;
    std::function<Collider2D&(GameObject&)> make;
    std::vector<std::pair<Vec2, bool>> points;  // world point, inside
};

// The values are captured by copy, because the returned function is called long after these
// parameters are gone. The same holds for the two makers below.
std::function<Collider2D&(GameObject&)> boxShape(Vec2 offset, Vec2 size) {
    return [=](GameObject& o) -> Collider2D& {
        auto& c = o.addComponent<BoxCollider2D>();
        c.offset = offset;
        c.size = size;
        return c;
    };
}

std::function<Collider2D&(GameObject&)> circleShape(Vec2 offset, float radius) {
    return [=](GameObject& o) -> Collider2D& {
        auto& c = o.addComponent<CircleCollider2D>();
        c.offset = offset;
        c.radius = radius;
        return c;
    };
}

// The points are copied into the collider at each call, so the function keeps its own list and can
// be used again.
std::function<Collider2D&(GameObject&)> polygonShape(Vec2 offset, std::vector<Vec2> points) {
    return [=](GameObject& o) -> Collider2D& {
        auto& c = o.addComponent<PolygonCollider2D>();
        c.offset = offset;
        c.points = points;
        return c;
    };
}

TEST_F(PhysicsOverlap, ShapesInWorldSpace) {
    const Vec3 one{1.0f, 1.0f, 1.0f};
    // An offset is scaled and mirrored with its object. The mirrored box has its centre at 2 + 1 *
    // -2 = 0 and is 2 * 2 = 4 wide, so it reaches from x -2 to 2. A circle stays round and takes
    // the larger scale: radius 1 at scale (2, 0.5) becomes 2. In the moved polygon x becomes (x +
    // 0.5) * 2 + 10, so its edges at 0 and 3 land on 11 and 17. Two points enclose no area, so not
    // even the points themselves are inside.
    const std::vector<ShapeCase> cases = {
        {"box",
         {2, 3, 0},
         one,
         boxShape({0, 0}, {2, 4}),
         {{{2, 3}, true},
          {{1, 1}, true},  // corners and edges are inside
          {{3, 5}, true},
          {{3, 3}, true},
          {{3.01f, 3}, false},
          {{2, 5.01f}, false},
          {{0.99f, 1}, false}}},
        {"box, offset and uneven scale",
         {2, 3, 0},
         {2, 1, 1},
         boxShape({1, 0}, {2, 4}),
         {{{4, 3}, true},
          {{6, 5}, true},
          {{2, 1}, true},
          {{6.01f, 3}, false},
          {{1.99f, 3}, false}}},
        {"box, mirrored",
         {2, 3, 0},
         {-2, 1, 1},
         boxShape({1, 0}, {2, 4}),
         {{{0, 3}, true}, {{-2, 3}, true}, {{2, 3}, true}, {{4, 3}, false}}},
        {"circle",
         {0, 0, 0},
         one,
         circleShape({0, 0}, 1),
         {{{1, 0}, true},
          {{0, -1}, true},
          {{0.7071f, 0.7071f}, true},
          {{0.71f, 0.71f}, false},
          {{1.01f, 0}, false}}},
        {"circle, radius by the larger scale",
         {0, 0, 0},
         {2, 0.5f, 1},
         circleShape({0, 0}, 1),
         {{{0, 1.9f}, true}, {{0, -2}, true}, {{2, 0}, true}, {{2.01f, 0}, false}}},
        {"circle, offset scaled",
         {0, 0, 0},
         {3, 1, 1},
         circleShape({1, 0}, 1),
         {{{3, 0}, true},
          {{6, 0}, true},
          {{0, 0}, true},
          {{-0.01f, 0}, false},
          {{3, 3.01f}, false}}},
        {"concave polygon",
         {0, 0, 0},
         one,
         polygonShape({0, 0}, kCShape),
         {{{0.5f, 1.5f}, true},   // the back of the C
          {{2, 0.5f}, true},      // the lower arm
          {{2, 2.5f}, true},      // the upper arm
          {{2, 1.5f}, false},     // inside the notch
          {{3.5f, 1.5f}, false},  // past the opening
          {{2, 1}, true},         // the notch's edge
          {{1, 1.5f}, true},      // its inner side
          {{1, 1}, true},         // an inner corner
          {{3, 3}, true},         // an outer corner
          {{0.5f, 1}, true},      // level with a horizontal edge
          {{0.5f, 2}, true},      // level with the other one
          {{-0.5f, 1}, false},
          {{-0.5f, 2}, false},
          {{-0.5f, 3}, false},
          {{3.5f, 1}, false},
          {{1.5f, 3.01f}, false}}},
        {"concave polygon, moved, offset and scaled",
         {10, 0, 0},
         {2, 2, 1},
         polygonShape({0.5f, 0}, kCShape),
         {{{12, 3}, true},  // (0.5, 1.5) + offset, doubled, moved
          {{15, 3}, false},
          {{17, 6}, true},
          {{17.01f, 6}, false},
          {{11, 0}, true},
          {{10.99f, 0}, false}}},
        {"concave polygon, mirrored",
         {0, 0, 0},
         {-1, 1, 1},
         polygonShape({0, 0}, kCShape),
         {{{-0.5f, 1.5f}, true}, {{-2, 1.5f}, false}, {{-2, 0.5f}, true}, {{0.5f, 0.5f}, false}}},
        {"polygon of two points",
         {0, 0, 0},
         one,
         polygonShape({0, 0}, {{0, 0}, {1, 1}}),
         {{{0, 0}, false}, {{0.5f, 0.5f}, false}}},
    };
    // The objects of earlier cases stay in the scene and overlap later ones. That does no harm,
    // because the collider itself is asked and not the whole scene.
    for (const ShapeCase& c : cases) {
        GameObject& o = place(c.what, c.position, c.scale);
        Collider2D& collider = c.make(o);
        for (const auto& [point, inside] : c.points) {
            EXPECT_EQ(collider.overlapsPoint(point), inside)
                << c.what << " at " << point.x << ", " << point.y;
        }
    }
}

// Each change comes after a query, so a world shape kept from the query before would give itself
// away by answering at the old place.
TEST_F(PhysicsOverlap, ShapesFollowTheirObjectAfterAQuery) {
    GameObject& o = place("Mover", {0.0f, 0.0f, 0.0f});
    auto& c = o.addComponent<PolygonCollider2D>();
    c.points = kCShape;
    ASSERT_EQ(physics::overlapPoint({0.5f, 1.5f}), &c);
    o.setPosition({5.0f, 0.0f, 0.0f});
    EXPECT_EQ(physics::overlapPoint({0.5f, 1.5f}), nullptr);
    EXPECT_EQ(physics::overlapPoint({5.5f, 1.5f}), &c);
    // The scale works from the object's position, so the shape now reaches from x 5 to 6.5 and y 0
    // to 1.5. At (5.5, 1.4) the point is (1, 2.8) in the shape's own units, in the upper arm; at y
    // 1.6 it is 3.2, above the top at 3.
    o.setLocalScale({0.5f, 0.5f, 1.0f});
    EXPECT_EQ(physics::overlapPoint({5.5f, 1.4f}), &c);
    EXPECT_EQ(physics::overlapPoint({5.5f, 1.6f}), nullptr);
}

}  // namespace
}  // namespace ft::physics_test
