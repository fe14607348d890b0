// Ray casts against box colliders: the nearest hit, what takes part, the
// geometry of entry points and distances, and boxes that follow their object.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "physics_fixture.h"

namespace ft::physics_test {
namespace {

using PhysicsRaycast = PhysicsFixture;

// Compares each axis by itself within 0.0001, as entry points come out of float arithmetic. EXPECT
// lets the other axes be checked after one has failed, and the label tells which case it was.
void expectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Follows a screen point all the way to a hit. The ray starts at the camera's z of -10 and runs
// along +z, so distances can be read off the z of the front faces.
TEST_F(PhysicsRaycast, ScreenRayHitsNearestBoxAndPassesTheReservedLayer) {
    Camera& cam = camera();
    const Vec2 screenPoint{1000.0f, 200.0f};
    // Only x and y are used. 1000 is 360 pixels right of the centre at 640, and at 72 pixels per
    // unit that is x 5, well clear of a box on the centre line.
    const Vec3 under = cam.screenToWorld(screenPoint);
    // Added far first, so scene order cannot be what picks the near one.
    BoxCollider& far = box("Far", {under.x, under.y, 5.0f});
    BoxCollider& near = box("Near", {under.x, under.y, 0.0f});
    // On the centre line, nearer than both: the ray under the point misses it.
    box("Decoy", {0.0f, 0.0f, -5.0f});

    std::optional<RaycastHit> hit = physics::raycast(cam.screenPointToRay(screenPoint));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &near);
    EXPECT_EQ(hit->object, &near.gameObject());
    // The near box is one unit deep around z 0, so its front is at -0.5, which is 9.5 from z -10.
    EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);
    expectNear(hit->point, {under.x, under.y, -0.5f}, "entry on the near face");

    near.gameObject().setLayer(kIgnoreRaycastLayer);
    hit = physics::raycast(cam.screenPointToRay(screenPoint));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &far);
    // With the near box passed over, the front of the far one at z 4.5 answers, 14.5 away.
    EXPECT_NEAR(hit->distance, 14.5f, 1e-4f);
}

// No frame is run between switching off and the second cast, so the change must count at once.
// That includes destroying: a ray passes a destroyed box right away, while a point query still
// finds a destroyed 2D collider until the frame ends.
TEST_F(PhysicsRaycast, SwitchedOffCollidersAreNotHit) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*switchOff)(BoxCollider& near);
    };
    const Case cases[] = {
        {"disabled collider", [](BoxCollider& c) { c.setEnabled(false); }},
        {"inactive object", [](BoxCollider& c) { c.gameObject().setActive(false); }},
        {"inactive parent", [](BoxCollider& c) { c.gameObject().parent()->setActive(false); }},
        {"object destroyed this frame", [](BoxCollider& c) { c.gameObject().destroy(); }},
        {"collider destroyed this frame", [](BoxCollider& c) { c.destroy(); }},
    };
    // Each case has its own lane along x: a near box switched off, a far one that answers.
    float x = 0.0f;
    for (const Case& c : cases) {
        // Every case gets a parent, though one alone switches it off, so that all of them are
        // built alike.
        GameObject& parent = place(std::string("Parent ") + c.what, {x, 0.0f, 0.0f});
        // place() sets the world position, so the box sits at x itself and not at x beyond its
        // parent.
        BoxCollider& near =
            place(std::string("Near ") + c.what, {x, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, &parent)
                .addComponent<BoxCollider>();
        BoxCollider& far = box(std::string("Far ") + c.what, {x, 0.0f, 5.0f});
        // Shows that the near box does answer before it is switched off. Without this, a lane set
        // up wrongly could pass.
        ASSERT_EQ(physics::raycast(rayAlongZ(x, 0.0f))->collider, &near) << c.what;
        c.switchOff(near);
        std::optional<RaycastHit> hit = physics::raycast(rayAlongZ(x, 0.0f));
        ASSERT_TRUE(hit) << c.what;
        EXPECT_EQ(hit->collider, &far) << c.what;
        // Lanes are 10 apart and the boxes 1 wide, so what is left of one case cannot be hit in
        // the next.
        x += 10.0f;
    }
}

TEST_F(PhysicsRaycast, MissesGiveNothing) {
    box("Box", {0.0f, 0.0f, 0.0f});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Ray ray;
    };
    // The box reaches 0.5 from the origin on each axis, so the rays at 0.6 pass just outside. The
    // ray that starts at z 10 has the box behind it, and a hit there would mean that negative
    // distances were accepted. A direction of no length and values that are not numbers count as
    // misses, not as errors.
    const Case cases[] = {
        {"beside the box", rayAlongZ(0.6f, 0.0f)},
        {"pointing away", {{0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, -1.0f}}},
        {"box behind the origin", rayAlongZ(0.0f, 0.0f, 10.0f)},
        {"parallel to a face, outside it", {{-10.0f, 0.6f, 0.0f}, {1.0f, 0.0f, 0.0f}}},
        {"no direction", {{0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}}},
        {"origin not a number", {{nan, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}}},
        {"direction not a number", {{0.0f, 0.0f, -10.0f}, {0.0f, nan, 1.0f}}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(physics::raycast(c.ray)) << c.what;
        // Filled with values beforehand, so that the distance of 0 checked below shows that a miss
        // clears the result and does not leave the old one standing.
        RaycastHit hit{nullptr, nullptr, {1.0f, 2.0f, 3.0f}, 4.0f};
        EXPECT_FALSE(physics::raycast(c.ray, hit)) << c.what;
        EXPECT_EQ(hit.collider, nullptr) << c.what;
        EXPECT_EQ(hit.distance, 0.0f) << c.what;
    }
}

// The distance is a length in world units, whatever the length of the direction, and touching the
// surface counts as a hit.
TEST_F(PhysicsRaycast, EntryPointsAndDistances) {
    // One box from -1 to 1 on every axis.
    BoxCollider& b = box("Box", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    // The diagonal ray goes from (-5, -5) to the edge at (-1, -1), 4 along each of two axes, so
    // about 5.657.
    const float diagonal = 4.0f * std::sqrt(2.0f);
    struct Case {
        const char* what;
        Ray ray;
        float distance;
        Vec3 point;
    };
    // With direction (0, 0, 3) the front is reached after 4/3 of the direction, yet the distance
    // has to be 4. A ray that starts inside or on the surface, even on the far face pointing out,
    // hits at distance 0 with its own origin as the point.
    const Case cases[] = {
        {"straight on", rayAlongZ(0.0f, 0.0f, -5.0f), 4.0f, {0.0f, 0.0f, -1.0f}},
        {"direction not unit length",
         {{0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 3.0f}},
         4.0f,
         {0.0f, 0.0f, -1.0f}},
        {"from the +x side", {{5.0f, 0.5f, 0.0f}, {-1.0f, 0.0f, 0.0f}}, 4.0f, {1.0f, 0.5f, 0.0f}},
        {"diagonal, through the edge",
         {{-5.0f, -5.0f, 0.0f}, {1.0f, 1.0f, 0.0f}},
         diagonal,
         {-1.0f, -1.0f, 0.0f}},
        {"grazing the top face", rayAlongZ(0.0f, 1.0f, -5.0f), 4.0f, {0.0f, 1.0f, -1.0f}},
        {"along an edge", rayAlongZ(1.0f, 1.0f, -5.0f), 4.0f, {1.0f, 1.0f, -1.0f}},
        {"from inside", rayAlongZ(0.5f, -0.25f, 0.5f), 0.0f, {0.5f, -0.25f, 0.5f}},
        {"from the far face, outwards", rayAlongZ(0.0f, 0.0f, 1.0f), 0.0f, {0.0f, 0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        std::optional<RaycastHit> hit = physics::raycast(c.ray);
        ASSERT_TRUE(hit) << c.what;
        EXPECT_EQ(hit->collider, &b) << c.what;
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f) << c.what;
        expectNear(hit->point, c.point, c.what);
    }
}

TEST_F(PhysicsRaycast, RayFromInsideBeatsBoxesAhead) {
    box("Ahead", {0.0f, 0.0f, 3.0f});
    // Reaches from -2 to 2 on every axis, so the ray's origin at (1, 1, 1) lies inside it.
    BoxCollider& around = box("Around", {0.0f, 0.0f, 0.0f}, {4.0f, 4.0f, 4.0f});
    RaycastHit hit;
    ASSERT_TRUE(physics::raycast(rayAlongZ(1.0f, 1.0f, 1.0f), hit));
    EXPECT_EQ(hit.collider, &around);
    EXPECT_EQ(hit.distance, 0.0f);
    // The point is the origin itself and not the outcome of a calculation, so it is compared
    // exactly, like the distance above.
    EXPECT_EQ(hit.point, Vec3(1.0f, 1.0f, 1.0f));
}

// All boxes here have their front at z -0.5, so each cast meets them at the same distance, 9.5,
// and just the order decides. Colliders are switched off one by one to try the order on one
// object, then in one scene, then between scenes.
TEST_F(PhysicsRaycast, EqualDistancesGoToTheFirstInSceneOrder) {
    // Made first, but its scene was loaded second.
    Scene& later = scenes::create("PhysicsLater");
    GameObject& inLater = place("InLater", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, nullptr, &later);
    inLater.addComponent<BoxCollider>();
    GameObject& first = place("First", {0.0f, 0.0f, 0.0f});
    BoxCollider& firstOwn = first.addComponent<BoxCollider>();
    // Same front face, bigger behind it.
    BoxCollider& second = first.addComponent<BoxCollider>();
    // Centre 1 and depth 3 put this box from z -0.5 to 2.5: the same front as the first, but more
    // behind it, so the size must not matter either.
    second.center = {0.0f, 0.0f, 1.0f};
    second.size = {1.0f, 1.0f, 3.0f};
    box("Next", {0.0f, 0.0f, 0.0f});

    // Repeated so that a tie settled differently from one query to the next would show.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(physics::raycast(rayAlongZ(0.0f, 0.0f))->collider, &firstOwn);
    }
    firstOwn.setEnabled(false);
    EXPECT_EQ(physics::raycast(rayAlongZ(0.0f, 0.0f))->collider, &second);
    // Takes out both colliders of the first object, which leaves the next object in the same scene
    // ahead of the one in the later scene.
    first.setActive(false);
    EXPECT_EQ(physics::raycast(rayAlongZ(0.0f, 0.0f))->object, scene_.find("Next"));
    scene_.find("Next")->setActive(false);
    EXPECT_EQ(physics::raycast(rayAlongZ(0.0f, 0.0f))->object, &inLater);
}

TEST_F(PhysicsRaycast, WorldBoxFromPositionScaleCentreAndSize) {
    // The centre is moved by the whole scale with its sign, the size by its amount alone, so min
    // stays below max. Mirrored: the centre is at 10 + 1 * -2 = 8 and the width is 2, so x runs
    // from 7 to 9. Under a parent of scale 2 the object is at 10 + 2 * 1 = 12 and the box's centre
    // at y 2, with half a side of 1, so the corners are (11, 1, -1) and (13, 3, 1).
    struct Case {
        const char* what;
        Vec3 parentScale;  // the object sits under a parent at (10, 0, 0)
        Vec3 localPosition;
        Vec3 localScale;
        Vec3 center;
        Vec3 size;
        Vec3 min;
        Vec3 max;
    };
    const Vec3 one{1.0f, 1.0f, 1.0f};
    // One box a line: its parent's scale, its own place and scale, centre and size, then the
    // corners expected.
    // clang-format off
    const Case cases[] = {
        {"plain",                         one,       {0, 0, 0}, one,          {0, 0, 0}, one,       {9.5f, -0.5f, -0.5f}, {10.5f, 0.5f, 0.5f}},
        {"centre scaled with the object", one,       {3, 0, 0}, {2, 2, 2},    {1, 0, 0}, one,       {14, -1, -1},         {16, 1, 1}},
        {"uneven scale",                  one,       {0, 0, 0}, {1, 3, 0.5f}, {0, 0, 0}, {2, 2, 2}, {9, -3, -0.5f},       {11, 3, 0.5f}},
        {"mirrored object",               one,       {0, 0, 0}, {-2, 1, 1},   {1, 0, 0}, one,       {7, -0.5f, -0.5f},    {9, 0.5f, 0.5f}},
        {"negative size",                 one,       {0, 0, 0}, one,          {0, 0, 0}, {-2, 1, 1}, {9, -0.5f, -0.5f},   {11, 0.5f, 0.5f}},
        {"parent's scale",                {2, 2, 2}, {1, 0, 0}, one,          {0, 1, 0}, one,       {11, 1, -1},          {13, 3, 1}},
    };
    // clang-format on
    for (const Case& c : cases) {
        GameObject& parent = place(std::string("Parent ") + c.what, {10, 0, 0}, c.parentScale);
        // Made directly and not with place(), which sets a world position. Here the local position
        // has to pass through the parent's scale.
        GameObject& o = scene_.createObject(c.what, &parent);
        o.setLocalPosition(c.localPosition);
        o.setLocalScale(c.localScale);
        auto& b = o.addComponent<BoxCollider>();
        b.center = c.center;
        b.size = c.size;
        Vec3 min;
        Vec3 max;
        b.worldBox(min, max);
        expectNear(min, c.min, c.what);
        expectNear(max, c.max, c.what);
    }
}

// A query comes before each change, so a box kept in world space from that query would be found at
// its old place.
TEST_F(PhysicsRaycast, CollidersFollowTheirObjectAfterAQuery) {
    BoxCollider& b = box("Mover", {0.0f, 0.0f, 0.0f});
    // The centre shifts the box to x 0.5 to 1.5 while the object stays at 0.
    b.center = {1.0f, 0.0f, 0.0f};
    GameObject& o = b.gameObject();
    ASSERT_TRUE(physics::raycast(rayAlongZ(1.0f, 0.0f)));
    EXPECT_NEAR(physics::raycast(rayAlongZ(1.0f, 0.0f))->distance, 9.5f, 1e-4f);

    // Moved: the box is now from x 3.5 to 4.5.
    o.setPosition({3.0f, 0.0f, 0.0f});
    // The old place has to be empty as well, not just the new one filled.
    EXPECT_FALSE(physics::raycast(rayAlongZ(1.0f, 0.0f)));
    EXPECT_TRUE(physics::raycast(rayAlongZ(4.0f, 0.0f)));

    // Scaled: centre at 3 + 1 * 2 = 5, from 4 to 6, and twice as deep.
    o.setLocalScale({2.0f, 2.0f, 2.0f});
    // 3.9 is just short of the edge at 4 and 4.1 just past it, so the two casts pin the edge down
    // from both sides.
    EXPECT_FALSE(physics::raycast(rayAlongZ(3.9f, 0.0f)));
    std::optional<RaycastHit> hit = physics::raycast(rayAlongZ(4.1f, 0.0f));
    ASSERT_TRUE(hit);
    // Twice as deep, the box has its front at z -1, which is 9 from the ray's origin at -10.
    EXPECT_NEAR(hit->distance, 9.0f, 1e-4f);

    // Moved through a parent.
    GameObject& parent = place("Carrier", {0.0f, 0.0f, 0.0f});
    GameObject& child = scene_.createObject("Carried", &parent);
    child.addComponent<BoxCollider>();
    // The line at x 0 is free for this, as the moved and scaled box now starts at x 4.
    EXPECT_EQ(physics::raycast(rayAlongZ(0.0f, 0.0f))->object, &child);
    // The child itself is not touched. Its box has to follow because the parent's move changes its
    // place in the world.
    parent.setPosition({0.0f, 20.0f, 0.0f});
    EXPECT_FALSE(physics::raycast(rayAlongZ(0.0f, 0.0f)));
    EXPECT_EQ(physics::raycast(rayAlongZ(0.0f, 20.0f))->object, &child);
}

}  // namespace
}  // namespace ft::physics_test
