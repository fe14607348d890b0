// The hint hand in the shipped stages, played through the program: it shows
// what to do when a stage starts, goes at the first touch without taking it,
// and comes back after five idle seconds.
#include <cmath>
#include <string>

#include "tests/scenario/game_run.h"

namespace ft::scenario {
namespace {

constexpr int kIdleFrames = 300;  // five seconds at 60 frames a second

class Hints : public GameSession {
protected:
    static bool handShown(const GameRun& run) {
        const json* hand = run.object("Hand");
        if (!hand) {
            ADD_FAILURE() << "no hand in scene " << run.activeScene() << "\n" << run.err;
            return false;
        }
        for (const json& c : hand->at("components")) {
            if (c.value("kind", "") == "SpriteRenderer") {
                return hand->value("activeInHierarchy", false) && c.value("enabled", false);
            }
        }
        ADD_FAILURE() << "the hand has no picture";
        return false;
    }
    static json position(const GameRun& run, const std::string& path) {
        const json* o = run.object(path);
        return o ? o->at("position") : json();
    }
    // Screen pixels at 1920x1080 of a world point in a stage (camera size 5).
    static std::string pixel(const json& world) {
        const double x = 960.0 + world[0].get<double>() * 108.0;
        const double y = 540.0 + world[1].get<double>() * 108.0;
        return std::to_string(x) + " " + std::to_string(y);
    }
    GameRun stage(const std::string& script, int frames) {
        return play("StageStraight1.16_9", script, frames, {"--size", "1920x1080"});
    }
};

TEST_F(Hints, TheTracingHandStartsOnTheFollowerGoesAtATouchAndReturnsWhenIdle) {
    const GameRun start = stage("", 10);
    ASSERT_EQ(start.status, 0) << start.err;
    ASSERT_TRUE(handShown(start)) << "shown from the stage's start";
    const json follower = position(start, "Line1/Follower");
    const json hand = position(start, "Hand");
    ASSERT_TRUE(hand.is_array());
    EXPECT_NEAR(hand[0].get<double>(), follower[0].get<double>(), 1e-4);
    EXPECT_NEAR(hand[1].get<double>(), follower[1].get<double>(), 1e-4)
        << "the fingertip on the follower, where the child begins";

    // A finger down right under the fingertip, moving along the line: the
    // hand goes, and the touch moves the follower as if the hand were not there.
    const std::string at = pixel(hand);
    std::string script = "at 10 touch 0 began " + at + "\n";
    for (int f = 11; f <= 30; ++f) {
        script += "at " + std::to_string(f) + " touch 0 moved " +
                  std::to_string(333.6 + 21.6 * (f - 10)) + " 756\n";
    }
    script += "at 31 touch 0 ended 765.6 756\n";
    const GameRun touched = stage(script, 12);
    ASSERT_EQ(touched.status, 0) << touched.err;
    EXPECT_FALSE(handShown(touched)) << "gone at the first touch";
    EXPECT_EQ(touched.field("Line1", "Linear", "currentPosition"), 1)
        << "the press and the first move reached the stage";

    // Twenty moves trace a third of the line. Held still the finger keeps
    // the hand away; five seconds after it lifts, the hand is back, now
    // starting where the follower stands.
    const GameRun idle = stage(script, 32 + kIdleFrames - 3);
    ASSERT_EQ(idle.status, 0) << idle.err;
    EXPECT_FALSE(handShown(idle));
    const GameRun back = stage(script, 32 + kIdleFrames + 3);
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_TRUE(handShown(back)) << "back after five idle seconds";
    EXPECT_EQ(back.field("Line1", "Linear", "currentPosition"), 20);
    EXPECT_EQ(position(back, "Hand"), position(back, "Line1/Follower"));
    EXPECT_EQ(back.err.find("[error]"), std::string::npos) << back.err;
}

TEST_F(Hints, TheMatchingHandDragsTheFirstPieceStillToPlaceAndTakesNoPress) {
    // At 1280x720 (72 pixels a world unit) the alarm clock stands at
    // (-4.44, 3) and its place at (4.44, 0).
    const auto matching = [&](const std::string& script, int frames) {
        return play("Main.16_9", script, frames, {"--size", "1280x720"});
    };
    const GameRun start = matching("", 10);
    ASSERT_EQ(start.status, 0) << start.err;
    ASSERT_TRUE(handShown(start));
    EXPECT_EQ(position(start, "Hand"), position(start, "AlarmClockPiece"))
        << "on the first piece, still for the first fifth of its pass";

    // A drag from under the fingertip to the place: the piece is placed as
    // if the hand were not there.
    std::string script = "at 10 touch 0 began 320 576\n";
    for (int k = 1; k <= 20; ++k) {
        script += "at " + std::to_string(10 + k) + " touch 0 moved " +
                  std::to_string(320 + 32 * k) + " " + std::to_string(576 - 10.8 * k) + "\n";
    }
    script += "at 31 touch 0 ended 960 360\n";
    const GameRun placed = matching(script, 33);
    ASSERT_EQ(placed.status, 0) << placed.err;
    EXPECT_FALSE(handShown(placed));
    const json* place = placed.object("AlarmClockPlace");
    ASSERT_NE(place, nullptr);
    EXPECT_TRUE(place->at("components")[0].value("enabled", false)) << "the place shows its piece";

    // Five idle seconds later the hand shows the next piece still to place.
    const GameRun next = matching(script, 33 + kIdleFrames + 3);
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_TRUE(handShown(next));
    EXPECT_EQ(position(next, "Hand"), position(next, "BallPiece"));
    EXPECT_EQ(next.err.find("[error]"), std::string::npos) << next.err;
}

TEST_F(Hints, TheColouringHandTapsARegionsSwatchThenRubsWhereItShowsAndTakesNoPress) {
    // At 1280x720, 72 pixels a world unit round the middle of the screen.
    const auto colouring = [&](const std::string& script, int frames) {
        return play("ColorAlarmClock", script, frames, {"--size", "1280x720"});
    };
    const GameRun start = colouring("", 10);
    ASSERT_EQ(start.status, 0) << start.err;
    ASSERT_TRUE(handShown(start));
    const json swatch = position(start, "Swatches/Yellow");
    EXPECT_EQ(position(start, "Hand"), swatch) << "the left bell's colour first";

    // A press right under the fingertip picks the swatch: it slides out.
    const std::string at = std::to_string(640 + 72 * swatch[0].get<double>()) + " " +
                           std::to_string(360 + 72 * swatch[1].get<double>());
    const std::string tap = "at 10 pointer down " + at + "\nat 12 pointer up " + at + "\n";
    const GameRun picked = colouring(tap, 14);
    ASSERT_EQ(picked.status, 0) << picked.err;
    EXPECT_FALSE(handShown(picked));
    EXPECT_EQ(position(picked, "Swatches/Yellow")[0],
              picked.field("Swatches/Yellow", "GetColor", "SelectPos"));

    // The body's middle lies under the face: its hand rubs at the spot
    // marked in the body, low down, where its red shows.
    const json body = position(start, "Picture/Body");
    const json spot = position(start, "Picture/Body/RubAt");
    ASSERT_TRUE(spot.is_array());
    EXPECT_LT(spot[1].get<double>(), body[1].get<double>() - 1.5);
    EXPECT_EQ(start.field("Hand", "Hint", "to")[2], "Picture/Body/RubAt");
}

TEST_F(Hints, EachDrawingStagesHandShowsTheWholeMoveFromItsStartToItsEnd) {
    // One pass is three seconds: on its first point at the start, on its
    // last one over the final tenth.
    struct Case {
        const char* scene;
        const char* first;  // where the fingertip starts
        const char* last;   // and where the pass ends
    };
    for (const Case& c : {Case{"MainStageCircle.16_9", "Dot1", "Dot12"},         // round the sun
                          Case{"MainStageRub.16_9", nullptr, "Interface/Done"},  // then the tick
                          Case{"MainStageFive.16_9", "Picture1Dot1", "Picture1Dot6"}}) {
        SCOPED_TRACE(c.scene);
        const GameRun run =
            play(c.scene, "", 176, {"--size", "1920x1080"}, std::vector<int>{5, 175});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(loggedProblems(run.err), "");
        ASSERT_EQ(run.dumpsAt.size(), 2u);
        const auto screenOf = [](const json& dump, const std::string& path) {
            const json* o = dumpedObject(dump, path);
            if (!o) {
                ADD_FAILURE() << "no " << path;
                return std::pair{0.0, 0.0};
            }
            if (o->contains("rect")) {
                const json& r = (*o)["rect"];
                return std::pair{r[0].get<double>() + r[2].get<double>() / 2,
                                 r[1].get<double>() + r[3].get<double>() / 2};
            }
            return std::pair{(*o)["screen"][0].get<double>(), (*o)["screen"][1].get<double>()};
        };
        for (const auto& [dump, target] :
             {std::pair{run.dumpsAt[0], c.first}, std::pair{run.dumpsAt[1], c.last}}) {
            if (!target) {
                continue;
            }
            SCOPED_TRACE(target);
            const auto hand = screenOf(dump, "Hand");
            const auto want = screenOf(dump, target);
            EXPECT_NEAR(hand.first, want.first, 1.0);
            EXPECT_NEAR(hand.second, want.second, 1.0);
        }
    }
}

}  // namespace
}  // namespace ft::scenario
