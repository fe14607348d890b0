// Colliders written in a scene file: the kind and field names scene files
// use, read into the components and answering queries once the scene is in.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/asset_cache.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"
#include "physics_fixture.h"

namespace ft::physics_test {
namespace {

using PhysicsSceneFile = PhysicsFixture;

// The four objects stand 10 units apart on x, so no collider reaches another's probe point and
// each query can be answered by one collider alone. First the parsed fields are compared, then
// queries show that position and offset are combined.
TEST_F(PhysicsSceneFile, CollidersReadTheirFields) {
    const char* text = R"({"objects": [
        {"name": "Crate", "position": [0, 0, 2],
         "components": [{"kind": "BoxCollider",
                         "fields": {"center": [0, 0, 1], "size": [2, 2, 2]}}]},
        {"name": "Pad", "position": [10, 0, 0],
         "components": [{"kind": "BoxCollider2D",
                         "fields": {"offset": [1, 0], "size": [2, 4]}}]},
        {"name": "Ball", "position": [20, 0, 0],
         "components": [{"kind": "CircleCollider2D",
                         "fields": {"offset": [0, 1], "radius": 2}}]},
        {"name": "Wedge", "position": [30, 0, 0],
         "components": [{"kind": "PolygonCollider2D",
                         "fields": {"offset": [0, 0], "points": [[0, 0], [2, 0], [0, 2]]}}]}
    ]})";
    // The reader hands over ownership of the scene, which passes on to the world below. After that
    // move `built` is empty, so lookups must go through the reference that addScene returns.
    std::unique_ptr<Scene> built =
        engine::readSceneText(text, "colliders.json", "PhysicsFile", engine_.assets());
    Scene& scene = engine_.world().addScene(std::move(built), LoadMode::Additive);

    auto& crate = scene.find("Crate")->requireComponent<BoxCollider>("box");
    EXPECT_EQ(crate.center, Vec3(0, 0, 1));
    EXPECT_EQ(crate.size, Vec3(2, 2, 2));
    auto& pad = scene.find("Pad")->requireComponent<BoxCollider2D>("box");
    EXPECT_EQ(pad.offset, Vec2(1, 0));
    EXPECT_EQ(pad.size, Vec2(2, 4));
    auto& ball = scene.find("Ball")->requireComponent<CircleCollider2D>("circle");
    EXPECT_EQ(ball.offset, Vec2(0, 1));
    EXPECT_EQ(ball.radius, 2.0f);
    auto& wedge = scene.find("Wedge")->requireComponent<PolygonCollider2D>("polygon");
    EXPECT_EQ(wedge.points, (std::vector<Vec2>{{0, 0}, {2, 0}, {0, 2}}));

    // The crate spans z 2 to 4; the ray from z -10 meets it after 12.
    std::optional<RaycastHit> hit = physics::raycast(rayAlongZ(0.0f, 0.0f));
    // Stops the test on a miss, because the next lines dereference the optional.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &crate);
    EXPECT_FLOAT_EQ(hit->distance, 12.0f);
    // The pad's centre is 10 + 1 = 11 and its size 2 by 4, so it covers x 10 to 12 and y -2 to 2.
    // The probe is its exact corner, so the border counts as inside.
    EXPECT_EQ(physics::overlapPoint({12.0f, 2.0f}), &pad);
    EXPECT_EQ(physics::overlapPoint({20.0f, 3.0f}), &ball);
    // The wedge's slanted edge is x + y = 2 measured from x 30. This point gives 1 + 0.9 = 1.9,
    // just inside, and the next gives 1.1 + 1 = 2.1, just outside.
    EXPECT_EQ(physics::overlapPoint({31.0f, 0.9f}), &wedge);
    EXPECT_EQ(physics::overlapPoint({31.1f, 1.0f}), nullptr);
}

}  // namespace
}  // namespace ft::physics_test
