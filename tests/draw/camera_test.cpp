// The main camera's mapping between screen pixels and the world, across the
// screen shapes children's tablets and desktop windows have.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "platform/camera.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace ft {
namespace {

// Runs one orthographic camera through each screen shape and checks that pixels, viewport
// fractions and rays agree on the same world positions. Each Shape becomes an engine
// configuration; the test then places an off-centre camera, runs one frame and compares the
// conversions with values worked out from the camera's position, size and aspect. The off-centre
// position exposes a mapping that forgets to add the camera's own offset.
struct Shape {
    const char* name;
    int width;
    int height;
};

class CameraShapes : public ::testing::TestWithParam<Shape> {
protected:
    static engine::EngineConfig config(const Shape& shape) {
        engine::EngineConfig cfg;
        cfg.contentDir = std::filesystem::temp_directory_path();
        cfg.screenWidth = shape.width;
        cfg.screenHeight = shape.height;
        return cfg;
    }
};

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores, so a ratio such as 4:3 has to be spelled out.
INSTANTIATE_TEST_SUITE_P(Screens, CameraShapes,
                         ::testing::Values(Shape{"FourByThree", 1024, 768},
                                           Shape{"SixteenByNine", 1280, 720},
                                           Shape{"TwoByOne", 1440, 720}),
                         [](const auto& shape) { return std::string(shape.param.name); });

TEST_P(CameraShapes, ScreenToWorldAndBackRoundTrips) {
    const Shape shape = GetParam();
    engine::Engine engine(config(shape));
    Scene& scene = scenes::create("CameraScene");
    GameObject& eye = scene.createObject("Main Camera");
    eye.setPosition({1.5f, -2.0f, -10.0f});
    Camera& camera = eye.addComponent<Camera>();
    camera.orthographicSize = 4.0f;
    engine.runFrames(1);

    const float aspect = static_cast<float>(shape.width) / static_cast<float>(shape.height);
    EXPECT_EQ(camera.aspect(), aspect);

    // The screen's corners sit at the edges of the visible rectangle.
    const Vec3 bottomLeft = camera.screenToWorld({0.0f, 0.0f});
    const Vec3 topRight =
        camera.screenToWorld({static_cast<float>(shape.width), static_cast<float>(shape.height)});
    // orthographicSize is half the visible height, and the aspect scales it to half the width: at
    // 1440x720 the aspect is 2, so x runs from 1.5 - 8 = -6.5 to 9.5, while y runs from -6 to 2 on
    // every shape.
    EXPECT_FLOAT_EQ(bottomLeft.x, 1.5f - 4.0f * aspect);
    EXPECT_FLOAT_EQ(bottomLeft.y, -6.0f);
    EXPECT_FLOAT_EQ(topRight.x, 1.5f + 4.0f * aspect);
    EXPECT_FLOAT_EQ(topRight.y, 2.0f);
    EXPECT_FLOAT_EQ(bottomLeft.z, -10.0f) << "depth 0 is the camera's own plane";
    EXPECT_FLOAT_EQ(camera.screenToWorld({0.0f, 0.0f}, 10.0f).z, 0.0f);

    const Vec2 points[] = {
        {0.0f, 0.0f},
        {static_cast<float>(shape.width) / 2, static_cast<float>(shape.height) / 2},
        {13.0f, 701.5f},
        {static_cast<float>(shape.width) - 1, 1.0f}};
    for (const Vec2 p : points) {
        // Depth 10 from a camera at z -10 lands on the plane z = 0.
        const Vec3 world = camera.screenToWorld(p, 10.0f);
        const Vec3 back = camera.worldToScreen(world);
        EXPECT_NEAR(back.x, p.x, 1e-3f) << shape.name << " x " << p.x;
        EXPECT_NEAR(back.y, p.y, 1e-3f) << shape.name << " y " << p.y;
        EXPECT_FLOAT_EQ(back.z, 10.0f) << "z is the distance in front of the camera";

        // Orthographic rays are parallel, so each starts at its pixel's own x and y on the
        // camera's plane instead of fanning out from one point.
        const Ray ray = camera.screenPointToRay(p);
        EXPECT_FLOAT_EQ(ray.origin.x, world.x);
        EXPECT_FLOAT_EQ(ray.origin.y, world.y);
        EXPECT_FLOAT_EQ(ray.origin.z, -10.0f);
        EXPECT_EQ(ray.direction, Vec3(0.0f, 0.0f, 1.0f));
    }
    const Vec3 centre = camera.viewportToWorld({0.5f, 0.5f});
    EXPECT_FLOAT_EQ(centre.x, 1.5f);
    EXPECT_FLOAT_EQ(centre.y, -2.0f);
}

}  // namespace
}  // namespace ft
