// The lists the world keeps for the main camera, ray casts, 2D point tests
// and tag lookups: after each change to a small scene the four queries give
// the answers a walk over every object would, in the same frame and on the
// next one.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/physics/physics_fixture.h"

namespace ft::physics_test {
namespace {

struct Answers {
    std::string camera;             // the main camera's object, "" for none
    std::string ray;                // the object the ray along +z through the origin hits
    std::string point;              // the object whose 2D collider covers the origin
    std::vector<std::string> line;  // the active objects tagged "Line"
};

class KeptLists : public PhysicsFixture {
public:
    using PhysicsFixture::circle;
    using PhysicsFixture::place;

    // In scene order: First (nothing on it), CamA, CamB, Group (at x -1) with
    // BoxA and DotA under it at the origin, then BoxB behind BoxA and DotB
    // at the origin. Every collider object is tagged "Line".
    KeptLists() {
        place("First", {0.0f, 0.0f, 0.0f});
        camA_ = &place("CamA", {0.0f, 0.0f, -10.0f}).addComponent<Camera>();
        camB_ = &place("CamB", {0.0f, 0.0f, -10.0f}).addComponent<Camera>();
        group_ = &place("Group", {-1.0f, 0.0f, 0.0f});
        boxA_ = &place("BoxA", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, group_)
                     .addComponent<BoxCollider>();
        dotA_ = &place("DotA", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, group_)
                     .addComponent<CircleCollider2D>();
        boxB_ = &box("BoxB", {0.0f, 0.0f, 5.0f});
        dotB_ = &circle("DotB", {0.0f, 0.0f}, 0.5f);
        for (Component* c : std::vector<Component*>{boxA_, dotA_, boxB_, dotB_}) {
            c->gameObject().setTag("Line");
        }
    }

    GameObject& object(const char* path) { return *scene_.find(path); }

    Answers ask() const {
        Answers a;
        if (Camera* c = Camera::main()) {
            a.camera = c->gameObject().name();
        }
        if (auto hit = physics::raycast(rayAlongZ(0.0f, 0.0f))) {
            a.ray = hit->object->name();
        }
        if (Collider2D* c = physics::overlapPoint({0.0f, 0.0f})) {
            a.point = c->gameObject().name();
        }
        for (GameObject* o : scenes::findWithTag("Line")) {
            a.line.push_back(o->name());
        }
        return a;
    }

    Camera* camA_;
    Camera* camB_;
    GameObject* group_;
    BoxCollider* boxA_;
    CircleCollider2D* dotA_;
    BoxCollider* boxB_;
    CircleCollider2D* dotB_;
};

using Names = std::vector<std::string>;
const Names kAllLines{"BoxA", "DotA", "BoxB", "DotB"};

struct Case {
    const char* name;
    std::function<void(KeptLists&)> change;
    Answers now;   // right after the change, within the frame
    Answers next;  // after the end of that frame
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

void expectAnswers(const Answers& got, const Answers& want, const std::string& when) {
    EXPECT_EQ(got.camera, want.camera) << when << ": main camera";
    EXPECT_EQ(got.ray, want.ray) << when << ": ray cast";
    EXPECT_EQ(got.point, want.point) << when << ": point test";
    EXPECT_EQ(got.line, want.line) << when << ": tag lookup";
}

class KeptListsCase : public KeptLists, public ::testing::WithParamInterface<Case> {};

TEST_P(KeptListsCase, QueriesFollowTheChange) {
    const Case& c = GetParam();
    // Ask once first, so the lists exist before the change and must follow it.
    ask();
    c.change(*this);
    expectAnswers(ask(), c.now, "same frame");
    engine_.runFrame();
    expectAnswers(ask(), c.next, "next frame");
}

std::vector<Case> cases() {
    const Answers base{"CamA", "BoxA", "DotA", kAllLines};
    const Answers groupGone{"CamA", "BoxB", "DotB", {"BoxB", "DotB"}};
    return {
        {"nothing changed", [](KeptLists&) {}, base, base},
        {"first camera disabled",
         [](KeptLists& k) { k.camA_->setEnabled(false); },
         {"CamB", "BoxA", "DotA", kAllLines},
         {"CamB", "BoxA", "DotA", kAllLines}},
        {"first camera's object switched off",
         [](KeptLists& k) { k.object("CamA").setActive(false); },
         {"CamB", "BoxA", "DotA", kAllLines},
         {"CamB", "BoxA", "DotA", kAllLines}},
        {"first camera's object destroyed",
         [](KeptLists& k) { k.object("CamA").destroy(); },
         {"CamB", "BoxA", "DotA", kAllLines},
         {"CamB", "BoxA", "DotA", kAllLines}},
        {"both cameras off, then the second back on",
         [](KeptLists& k) {
             k.camA_->setEnabled(false);
             k.object("CamB").setActive(false);
             k.object("CamB").setActive(true);
         },
         {"CamB", "BoxA", "DotA", kAllLines},
         {"CamB", "BoxA", "DotA", kAllLines}},
        // A destroyed camera component (its object kept) stays the main
        // camera until the end of the frame.
        {"no camera left",
         [](KeptLists& k) {
             k.camA_->destroy();
             k.camB_->setEnabled(false);
         },
         base,
         {"", "BoxA", "DotA", kAllLines}},
        // Scene order decides, not the order in which cameras were added.
        {"a camera added to an earlier object",
         [](KeptLists& k) { k.object("First").addComponent<Camera>(); },
         {"First", "BoxA", "DotA", kAllLines},
         {"First", "BoxA", "DotA", kAllLines}},
        {"the group switched off", [](KeptLists& k) { k.group_->setActive(false); }, groupGone,
         groupGone},
        {"the group switched off and on again",
         [](KeptLists& k) {
             k.group_->setActive(false);
             k.group_->setActive(true);
         },
         base, base},
        {"a child switched off under a switched-off group, the group back on",
         [](KeptLists& k) {
             k.group_->setActive(false);
             k.object("Group/BoxA").setActive(false);
             k.group_->setActive(true);
         },
         {"CamA", "BoxB", "DotA", {"DotA", "BoxB", "DotB"}},
         {"CamA", "BoxB", "DotA", {"DotA", "BoxB", "DotB"}}},
        // Ray casts and tag lookups drop a destroyed object at once; a 2D
        // point test sees it until the end of its frame.
        {"the group destroyed",
         [](KeptLists& k) { k.group_->destroy(); },
         {"CamA", "BoxB", "DotA", {"BoxB", "DotB"}},
         groupGone},
        {"the near colliders destroyed, their objects kept",
         [](KeptLists& k) {
             k.boxA_->destroy();
             k.dotA_->destroy();
         },
         {"CamA", "BoxB", "DotA", kAllLines},
         {"CamA", "BoxB", "DotB", kAllLines}},
        {"the group scaled so its children leave the origin",
         [](KeptLists& k) {
             k.group_->setLocalScale({3.0f, 3.0f, 3.0f});
         },
         {"CamA", "BoxB", "DotB", kAllLines},
         {"CamA", "BoxB", "DotB", kAllLines}},
        {"the group moved away",
         [](KeptLists& k) {
             k.group_->setPosition({20.0f, 0.0f, 0.0f});
         },
         {"CamA", "BoxB", "DotB", kAllLines},
         {"CamA", "BoxB", "DotB", kAllLines}},
        // Retagged objects keep their place in scene order.
        {"tags changed",
         [](KeptLists& k) {
             k.boxB_->gameObject().setTag("Other");
             k.object("First").setTag("Line");
         },
         {"CamA", "BoxA", "DotA", {"First", "BoxA", "DotA", "DotB"}},
         {"CamA", "BoxA", "DotA", {"First", "BoxA", "DotA", "DotB"}}},
        {"a tag changed away and back",
         [](KeptLists& k) {
             k.boxA_->gameObject().setTag("Other");
             k.boxA_->gameObject().setTag("Line");
         },
         base, base},
        {"a tagged dot made this frame, the earlier ones out of the way",
         [](KeptLists& k) {
             k.group_->setActive(false);
             k.dotB_->setEnabled(false);
             k.circle("Late", {0.0f, 0.0f}, 0.5f).gameObject().setTag("Line");
         },
         {"CamA", "BoxB", "Late", {"BoxB", "DotB", "Late"}},
         {"CamA", "BoxB", "Late", {"BoxB", "DotB", "Late"}}},
        {"a second scene loaded, the first unloaded",
         [](KeptLists& k) {
             Scene& second = scenes::create("KeptSecond");
             k.place("CamC", {0.0f, 0.0f, -10.0f}, {1.0f, 1.0f, 1.0f}, nullptr, &second)
                 .addComponent<Camera>();
             k.circle("Far", {0.0f, 0.0f}, 0.5f, &second).gameObject().setTag("Line");
             scenes::unload("PhysicsScene");
         },
         {"CamA", "BoxA", "DotA", {"BoxA", "DotA", "BoxB", "DotB", "Far"}},
         {"CamC", "", "Far", {"Far"}}},
    };
}

INSTANTIATE_TEST_SUITE_P(Changes, KeptListsCase, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             std::string name = param.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

}  // namespace
}  // namespace ft::physics_test
