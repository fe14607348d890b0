// A small world for the physics tests: one engine, one scene built in code,
// helpers that place objects and colliders, and a camera looking along +z.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "platform/camera.h"
#include "platform/kind.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace ft::physics_test {

class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() : engine_(config()), scene_(scenes::create("PhysicsScene")) {}

    static engine::EngineConfig config() {
        engine::EngineConfig cfg;
        cfg.contentDir = std::filesystem::temp_directory_path();
        return cfg;
    }

    GameObject& place(const std::string& name, Vec3 position, Vec3 scale = {1.0f, 1.0f, 1.0f},
                      GameObject* parent = nullptr, Scene* scene = nullptr) {
        GameObject& o = (scene ? *scene : scene_).createObject(name, parent);
        o.setPosition(position);
        o.setLocalScale(scale);
        return o;
    }

    BoxCollider& box(const std::string& name, Vec3 position, Vec3 size = {1.0f, 1.0f, 1.0f}) {
        auto& c = place(name, position).addComponent<BoxCollider>();
        c.size = size;
        return c;
    }

    CircleCollider2D& circle(const std::string& name, Vec2 position, float radius,
                             Scene* scene = nullptr) {
        auto& c = place(name, {position.x, position.y, 0.0f}, {1.0f, 1.0f, 1.0f}, nullptr, scene)
                      .addComponent<CircleCollider2D>();
        c.radius = radius;
        return c;
    }

    // The main camera: 1280x720 screen, 5 world units above and below the centre.
    Camera& camera(Vec3 position = {0.0f, 0.0f, -10.0f}) {
        return place("Camera", position).addComponent<Camera>();
    }

    engine::Engine engine_;
    Scene& scene_;
};

inline Ray rayAlongZ(float x, float y, float z = -10.0f) {
    return {{x, y, z}, {0.0f, 0.0f, 1.0f}};
}

}  // namespace ft::physics_test
