// Points, colours and the small vector maths the game uses. Points are
// single-precision world units; screen positions are pixels.
#pragma once

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace ft {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;

// Four single-precision channels in 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    friend bool operator==(const Color&, const Color&) = default;
};

inline float distance(Vec3 a, Vec3 b) {
    return glm::distance(a, b);
}
inline float distance(Vec2 a, Vec2 b) {
    return glm::distance(a, b);
}

}  // namespace ft
