// The drag call through the physics picker: onDrag runs on the object a held
// press began over, every frame until release, and the picker prefers a box
// hit by the camera's ray over a 2D collider under the point.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/core/input_state.h"
#include "physics_fixture.h"
#include "tests/support/pointer_steps.h"

namespace ft::physics_test {
namespace {

// Notes the frames on which it was dragged.
class DragCounter : public Component {
public:
    std::vector<long long> frames;
    void onDrag() override { frames.push_back(engine::Engine::current().frame()); }
};

FT_COMPONENT(DragCounter, "PhysicsTestDragCounter") {}

using test::Act;
using test::Step;

class PhysicsDrag : public PhysicsFixture {
protected:
    // The screen centre is the world origin; the camera sees x -8.9..8.9, y -5..5.
    static constexpr Vec2 kOver{640.0f, 360.0f};
    static constexpr Vec2 kAside{100.0f, 100.0f};

    PhysicsDrag() { camera(); }

    // Plays one input step per listed frame, then runs `frames` frames.
    void play(std::map<long long, Step> steps, long long frames) {
        test::feedPointer(engine_, std::move(steps), 0);
        engine_.runFrames(frames);
    }

    DragCounter& target(const char* name, Vec3 position) {
        GameObject& o = place(name, position);
        o.addComponent<BoxCollider2D>();
        return o.addComponent<DragCounter>();
    }
};

using Frames = std::vector<long long>;

TEST_F(PhysicsDrag, RunsEveryFrameWhileHeldUntilRelease) {
    DragCounter& over = target("Over", {0.0f, 0.0f, 0.0f});
    play({{1, {Act::Down, kOver}},
          {3, {Act::Move, {650.0f, 365.0f}}},
          // Off the collider, still held: the drag goes on.
          {5, {Act::Move, kAside}},
          {7, {Act::Up, kAside}}},
         10);
    EXPECT_EQ(over.frames, (Frames{1, 2, 3, 4, 5, 6}));
}

TEST_F(PhysicsDrag, NotForAPressThatBeganElsewhere) {
    DragCounter& over = target("Over", {0.0f, 0.0f, 0.0f});
    play({{1, {Act::Down, kAside}},
          {2, {Act::Move, kOver}},
          {4, {Act::Move, {645.0f, 360.0f}}},
          {6, {Act::Up, kOver}}},
         8);
    EXPECT_TRUE(over.frames.empty());
}

TEST_F(PhysicsDrag, EachPressPicksAgain) {
    DragCounter& left = target("Left", {-2.0f, 0.0f, 0.0f});
    DragCounter& right = target("Right", {2.0f, 0.0f, 0.0f});
    const Vec2 onLeft{640.0f - 2.0f * 72.0f, 360.0f};  // 72 pixels per world unit
    const Vec2 onRight{640.0f + 2.0f * 72.0f, 360.0f};
    play({{1, {Act::Down, onLeft}},
          {2, {Act::Move, onRight}},
          {3, {Act::Up, onRight}},
          {5, {Act::Down, onRight}},
          {7, {Act::Up, onRight}}},
         9);
    EXPECT_EQ(left.frames, (Frames{1, 2}));
    EXPECT_EQ(right.frames, (Frames{5, 6}));
}

TEST_F(PhysicsDrag, ABoxOnTheRayComesBeforeA2DCollider) {
    DragCounter& flat = target("Flat", {0.0f, 0.0f, 0.0f});
    GameObject& solid = place("Solid", {0.0f, 0.0f, 5.0f});
    solid.addComponent<BoxCollider>();
    DragCounter& solidCounter = solid.addComponent<DragCounter>();
    play({{1, {Act::Down, kOver}}, {2, {Act::Up, kOver}}}, 3);
    EXPECT_EQ(solidCounter.frames, (Frames{1}));
    EXPECT_TRUE(flat.frames.empty());

    // On the reserved layer the ray passes it, and the 2D collider answers.
    solid.setLayer(kIgnoreRaycastLayer);
    play({{4, {Act::Down, kOver}}, {5, {Act::Up, kOver}}}, 3);
    EXPECT_EQ(solidCounter.frames, (Frames{1}));
    EXPECT_EQ(flat.frames, (Frames{4}));
}

TEST_F(PhysicsDrag, NothingWithoutACamera) {
    DragCounter& over = target("Over", {0.0f, 0.0f, 0.0f});
    scene_.find("Camera")->setActive(false);
    play({{1, {Act::Down, kOver}}, {3, {Act::Up, kOver}}}, 4);
    EXPECT_TRUE(over.frames.empty());
}

}  // namespace
}  // namespace ft::physics_test
