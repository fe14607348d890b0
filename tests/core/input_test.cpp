// Touch phases, the primary pointer and input scripts, checked frame by frame
// the way the headless runner drives them: feed(n) then beginFrame().
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/input_script.h"
#include "engine/core/input_state.h"
#include "engine/core/log_sink.h"

namespace ft::engine {
namespace {

// "1 began 10,20; 2 moved 5,5" — the touches of one frame, in order.
std::string describe(const std::vector<Touch>& touches) {
    // Joins the touches with "; " in the order the list gives, so an expected string checks order
    // as well as content. No touches gives an empty string, which is how the expected columns
    // write a frame with no finger down.
    std::ostringstream out;
    for (const Touch& t : touches) {
        // tellp() is past 0 once something has been written, so the separator goes before each
        // touch but the first.
        if (out.tellp() > 0) {
            out << "; ";
        }
        // Whole coordinates print without a decimal point: 10.0f comes out as "10", so the
        // expected strings can say "10,20".
        out << t.id << " " << touchPhaseName(t.phase) << " " << t.position.x << "," << t.position.y;
    }
    return out.str();
}

// "held pressed 10,20" — the flags that are set, then the position.
std::string describe(const Pointer& p) {
    // Each flag that is set brings its own trailing blank, so a pointer with none set is just its
    // position, such as "0,0".
    std::ostringstream out;
    out << (p.held ? "held " : "") << (p.pressed ? "pressed " : "")
        << (p.released ? "released " : "") << p.position.x << "," << p.position.y;
    return out.str();
}

// One frame of a run as text, taken while that frame was current. Later frames cannot change it.
struct Frame {
    std::string touches;
    std::string pointer;
};

// Runs frames 0..count-1 of a script and describes each frame.
std::vector<Frame> run(const std::string& text, long long count) {
    // parse checks the whole script first and throws InputScriptError on a bad line, so a mistake
    // in a test's own script fails that test before a frame has run.
    const InputScript script = InputScript::parse(text, "test");
    InputState input;
    std::vector<Frame> frames;
    // The count may go past the last event. The extra frames show what is left over: a finger
    // dropped after it ended, or an event held back from an earlier frame.
    for (long long n = 0; n < count; ++n) {
        // Events must be fed before beginFrame(), which turns what is waiting into this frame's
        // touches and pointer. The other way round, every change would show one frame late and the
        // frame numbers in the expected columns would no longer match the scripts.
        script.feed(n, input);
        input.beginFrame();
        frames.push_back({describe(input.touches()), describe(input.pointer())});
    }
    return frames;
}

// Puts the touches of a whole run in one list, so a single comparison covers each frame and a
// failure prints the run from start to end.
std::vector<std::string> touchColumn(const std::vector<Frame>& frames) {
    std::vector<std::string> out;
    for (const Frame& f : frames) {
        out.push_back(f.touches);
    }
    return out;
}

// The same for the pointer. Entry n is frame n in both columns, so the two can be read side by
// side.
std::vector<std::string> pointerColumn(const std::vector<Frame>& frames) {
    std::vector<std::string> out;
    for (const Frame& f : frames) {
        out.push_back(f.pointer);
    }
    return out;
}

// ---- Touch phases ------------------------------------------------------------

TEST(InputStateTouch, ScriptedFingerGoesThroughPhasesFrameByFrame) {
    // Eight frames for a script that ends at frame 6: the last one shows that the finger has left
    // the touches while the pointer stays at 30,35, where it was released.
    const auto frames =
        run("at 2 touch 1 began 10 20\n"
            "at 3 touch 1 moved 15 25\n"
            "at 6 touch 1 ended 30 35\n",
            8);
    // clang-format off
    EXPECT_EQ(touchColumn(frames), (std::vector<std::string>{
                                       "",
                                       "",
                                       "1 began 10,20",
                                       "1 moved 15,25",
                                       "1 stationary 15,25",  // no event: stays where it was
                                       "1 stationary 15,25",
                                       "1 ended 30,35",
                                       "",  // gone the frame after it ended
                                   }));
    // clang-format on
    EXPECT_EQ(pointerColumn(frames), (std::vector<std::string>{
                                         "0,0",
                                         "0,0",
                                         "held pressed 10,20",
                                         "held 15,25",
                                         "held 15,25",
                                         "held 15,25",
                                         "released 30,35",
                                         "30,35",
                                     }));
}

// Several events for one finger within a frame, and what each frame shows.
struct SameFrameCase {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters, digits and underscores only, as GoogleTest requires.
    const char* name;
    const char* script;
    // Its length is also the number of frames that are run. A closing "" therefore checks that the
    // finger is really gone, and a case without one says nothing about the frames after its last
    // entry.
    std::vector<std::string> touches;  // frames 0, 1, 2, ...
};

class InputStateSameFrame : public testing::TestWithParam<SameFrameCase> {};

// A finger shows one phase a frame. Moves are folded into the phase the frame already shows, while
// an end or a new start that does not fit waits for the next frame.
TEST_P(InputStateSameFrame, ShowsEveryChangeInOrder) {
    const SameFrameCase& c = GetParam();
    const auto frames = run(c.script, static_cast<long long>(c.touches.size()));
    EXPECT_EQ(touchColumn(frames), c.touches);
}

// DownMovedUp puts three events in frame 0: the move to 2,2 is folded into the start, giving "1
// began 2,2", and the end waits for frame 1. TwoTapsInOneFrameTakeFourFrames has four events that
// cannot be folded, so they take frames 0 to 3 and frame 4 is empty. In
// HeldBackEventsComeBeforeLaterOnes the end held over from frame 1 is listed in frame 2 ahead of
// finger 2, which went down in frame 2 itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputStateSameFrame,
    testing::Values(
        SameFrameCase{"TapIsNotLost",
                      "at 0 touch 1 began 1 1\n at 0 touch 1 ended 2 2",
                      {"1 began 1,1", "1 ended 2,2", ""}},
        SameFrameCase{"DownAndMovedBeganAtLatestPosition",
                      "at 0 touch 1 began 1 1\n at 0 touch 1 moved 2 2\n at 0 touch 1 moved 3 3",
                      {"1 began 3,3", "1 stationary 3,3"}},
        SameFrameCase{"DownMovedUp",
                      "at 0 touch 1 began 1 1\n at 0 touch 1 moved 2 2\n at 0 touch 1 ended 3 3",
                      {"1 began 2,2", "1 ended 3,3", ""}},
        SameFrameCase{"CancelledTap",
                      "at 0 touch 1 began 1 1\n at 0 touch 1 cancelled 1 1",
                      {"1 began 1,1", "1 cancelled 1,1", ""}},
        SameFrameCase{"MovedThenStationaryIsMoved",
                      "at 0 touch 1 began 1 1\n at 1 touch 1 moved 2 2\n"
                      "at 1 touch 1 stationary 2 2",
                      {"1 began 1,1", "1 moved 2,2", "1 stationary 2,2"}},
        SameFrameCase{"StationaryEventKeepsPosition",
                      "at 0 touch 1 began 1 1\n at 1 touch 1 stationary 9 9",
                      {"1 began 1,1", "1 stationary 1,1"}},
        SameFrameCase{
            "UpAndDownAgainShowsTheNewDownNextFrame",
            "at 0 touch 1 began 1 1\n at 2 touch 1 ended 2 2\n at 2 touch 1 began 3 3",
            {"1 began 1,1", "1 stationary 1,1", "1 ended 2,2", "1 began 3,3", "1 stationary 3,3"}},
        SameFrameCase{"TwoTapsInOneFrameTakeFourFrames",
                      "at 0 touch 1 began 1 1\n at 0 touch 1 ended 1 1\n"
                      "at 0 touch 1 began 2 2\n at 0 touch 1 ended 2 2",
                      {"1 began 1,1", "1 ended 1,1", "1 began 2,2", "1 ended 2,2", ""}},
        SameFrameCase{
            "HeldBackEventsComeBeforeLaterOnes",
            "at 0 touch 9 began 9 9\n"
            "at 1 touch 1 began 1 1\n at 1 touch 1 ended 1 1\n"
            "at 2 touch 2 began 5 5",
            {"9 began 9,9", "9 stationary 9,9; 1 began 1,1",
             "9 stationary 9,9; 1 ended 1,1; 2 began 5,5", "9 stationary 9,9; 2 stationary 5,5"}}),
    [](const testing::TestParamInfo<SameFrameCase>& param) { return param.param.name; });

// The pointer follows the finger that went down while no other was, until that finger lifts.
// Another finger takes over only after all of them have been up.
TEST(InputStateTouch, TwoFingersOldestFirstAndOnlyTheFirstDrivesThePointer) {
    const auto frames =
        run("at 0 touch 5 began 10 10\n"
            "at 1 touch 2 began 50 50\n"
            "at 2 touch 2 moved 60 60   # the second finger does not move the pointer\n"
            "at 3 touch 5 moved 20 20\n"
            "at 4 touch 5 ended 25 25   # first finger lifts: pointer released\n"
            "at 6 touch 7 began 70 70   # not taken over while finger 2 is down\n"
            "at 7 touch 2 ended 60 60\n"
            "at 7 touch 7 ended 70 70\n"
            "at 9 touch 9 began 90 90   # all were up: a new first finger\n",
            10);
    // The order is that of going down, not of the ids: finger 5 stays ahead of finger 2. Both
    // fingers that end in frame 7 are listed there, since different fingers do not hold each other
    // back.
    EXPECT_EQ(touchColumn(frames), (std::vector<std::string>{
                                       "5 began 10,10",
                                       "5 stationary 10,10; 2 began 50,50",
                                       "5 stationary 10,10; 2 moved 60,60",
                                       "5 moved 20,20; 2 stationary 60,60",
                                       "5 ended 25,25; 2 stationary 60,60",
                                       "2 stationary 60,60",
                                       "2 stationary 60,60; 7 began 70,70",
                                       "2 ended 60,60; 7 ended 70,70",
                                       "",
                                       "9 began 90,90",
                                   }));
    // From frame 5 to frame 8 the pointer rests at 25,25, where finger 5 left it, though fingers 2
    // and 7 are down for part of that time. Finger 9 finds none down in frame 9 and presses.
    EXPECT_EQ(pointerColumn(frames), (std::vector<std::string>{
                                         "held pressed 10,10",
                                         "held 10,10",
                                         "held 10,10",
                                         "held 20,20",
                                         "released 25,25",
                                         "25,25",
                                         "25,25",
                                         "25,25",
                                         "25,25",
                                         "held pressed 90,90",
                                     }));
}

TEST(InputStateTouch, NewFirstFingerInTheFrameTheOldOneLiftsPressesNextFrame) {
    // Pressed and released never share a frame, so the new finger waits one.
    const auto frames =
        run("at 0 touch 1 began 1 1\n"
            "at 2 touch 1 ended 2 2\n"
            "at 2 touch 2 began 5 5\n",
            4);
    // Finger 2's start is held back in the touches too, so touches and pointer tell the same
    // story: frame 2 has only the end of finger 1, and frame 3 has both the start and the press.
    EXPECT_EQ(touchColumn(frames), (std::vector<std::string>{
                                       "1 began 1,1",
                                       "1 stationary 1,1",
                                       "1 ended 2,2",
                                       "2 began 5,5",
                                   }));
    EXPECT_EQ(pointerColumn(frames)[2], "released 2,2");
    EXPECT_EQ(pointerColumn(frames)[3], "held pressed 5,5");
}

// These events go straight to InputState because a script cannot carry them: the parser refuses a
// move or an end for a finger that is not down. Events from elsewhere get no such check, so
// InputState has to cope with them itself.
TEST(InputStateTouch, EventsForAFingerThatIsNotDownAreIgnoredWithOneWarning) {
    for (TouchPhase phase :
         {TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended, TouchPhase::Cancelled}) {
        SCOPED_TRACE(touchPhaseName(phase));
        // A new capture and a new InputState for each phase, so that neither a warning nor a
        // finger from the last round can count in this one.
        LogCapture log;
        InputState input;
        input.touchEvent(4, phase, {1.0f, 1.0f});
        input.beginFrame();
        EXPECT_TRUE(input.touches().empty());
        EXPECT_FALSE(input.pointer().held);
        EXPECT_EQ(log.count(log::Level::Warning, "touch 4"), 1);

        // A finger that has gone is unknown again.
        input.touchEvent(3, TouchPhase::Began, {0.0f, 0.0f});
        input.beginFrame();
        input.touchEvent(3, TouchPhase::Ended, {0.0f, 0.0f});
        input.beginFrame();
        // Two calls are needed after the end: the first shows the finger as ended, the second
        // drops it. With only one, the stray event would meet a finger that is still listed.
        input.beginFrame();
        // Leaves only what the next event logs to be counted.
        log.clear();
        input.touchEvent(3, phase, {1.0f, 1.0f});
        input.beginFrame();
        EXPECT_TRUE(input.touches().empty());
        EXPECT_EQ(log.count(log::Level::Warning, "touch 3"), 1);
    }
}

// A second start for the same finger keeps the finger and moves it. The pointer stays held without
// a new press, so game code does not see two presses with no release between them.
TEST(InputStateTouch, BeganForAFingerAlreadyDownIsAMoveWithOneWarning) {
    LogCapture log;
    InputState input;
    input.touchEvent(1, TouchPhase::Began, {1.0f, 1.0f});
    input.beginFrame();
    input.touchEvent(1, TouchPhase::Began, {4.0f, 5.0f});
    input.beginFrame();
    EXPECT_EQ(describe(input.touches()), "1 moved 4,5");
    EXPECT_EQ(describe(input.pointer()), "held 4,5");
    EXPECT_EQ(log.count(log::Level::Warning, "already down"), 1);
}

// ---- Pointer from the mouse --------------------------------------------------

TEST(InputStatePointer, MouseEventsDriveThePointer) {
    const auto frames =
        run("at 0 pointer move 5 5     # hovering\n"
            "at 1 pointer down 10 10\n"
            "at 3 pointer move 20 30\n"
            "at 4 pointer up 25 35\n",
            6);
    EXPECT_EQ(pointerColumn(frames), (std::vector<std::string>{
                                         "5,5",
                                         "held pressed 10,10",
                                         "held 10,10",
                                         "held 20,30",
                                         "released 25,35",
                                         "25,35",
                                     }));
    // The mouse never appears among the touches, not even while its button is down.
    EXPECT_EQ(touchColumn(frames), std::vector<std::string>(6, ""));
}

// Press and release never share a frame, whichever comes first. A click within frame 0 is pressed
// in frame 0 and released in frame 1. In frame 5 the release comes first, so the new press waits
// for frame 6.
TEST(InputStatePointer, ClickWithinOneFrameIsNotLost) {
    const auto frames =
        run("at 0 pointer down 1 1\n at 0 pointer up 2 2\n"
            "at 3 pointer down 3 3\n at 5 pointer up 4 4\n at 5 pointer down 5 5\n",
            7);
    EXPECT_EQ(pointerColumn(frames), (std::vector<std::string>{
                                         "held pressed 1,1",
                                         "released 2,2",
                                         "2,2",
                                         "held pressed 3,3",
                                         "held 3,3",
                                         "released 4,4",  // the new press waits a frame
                                         "held pressed 5,5",
                                     }));
}

// The finger owns the pointer from its press to its release. The mouse press at 50,50 is dropped,
// not kept for later: after the finger lifts in frame 4 the pointer is not held, and the mouse
// only hovers to 70,70.
TEST(InputStatePointer, MouseDoesNotMoveThePointerWhileAFingerIsDown) {
    const auto frames =
        run("at 0 touch 1 began 10 10\n"
            "at 1 pointer down 50 50\n"
            "at 2 pointer move 60 60\n"
            "at 3 pointer up 60 60\n"
            "at 4 touch 1 ended 11 11\n"
            "at 5 pointer move 70 70   # no finger now: hovering moves it again\n",
            6);
    EXPECT_EQ(pointerColumn(frames), (std::vector<std::string>{
                                         "held pressed 10,10",
                                         "held 10,10",
                                         "held 10,10",
                                         "held 10,10",
                                         "released 11,11",
                                         "70,70",
                                     }));
}

// The rule the other way round: whoever pressed first keeps the pointer until the release, here
// the mouse. The finger is still reported among the touches, so code that reads those misses
// nothing.
TEST(InputStatePointer, MousePressKeepsThePointerWhenAFingerGoesDown) {
    const auto frames =
        run("at 0 pointer down 10 10\n"
            "at 1 touch 1 began 50 50\n"
            "at 2 touch 1 moved 60 60\n"
            "at 3 pointer up 12 12\n",
            4);
    EXPECT_EQ(pointerColumn(frames), (std::vector<std::string>{
                                         "held pressed 10,10",
                                         "held 10,10",
                                         "held 10,10",
                                         "released 12,12",
                                     }));
    EXPECT_EQ(touchColumn(frames)[2], "1 moved 60,60");
}

// The script parser refuses unbalanced presses and releases, so these too are sent to InputState
// directly.
TEST(InputStatePointer, UnbalancedMouseEventsWarnOnce) {
    LogCapture log;
    InputState input;
    input.pointerUp({1.0f, 1.0f});
    input.beginFrame();
    // The stray release leaves the position alone as well: the pointer is still at 0,0, not at the
    // event's 1,1.
    EXPECT_EQ(describe(input.pointer()), "0,0");
    EXPECT_EQ(log.count(log::Level::Warning, "pointer up"), 1);

    input.pointerDown({2.0f, 2.0f});
    input.beginFrame();
    input.pointerDown({3.0f, 3.0f});  // already down: a move
    input.beginFrame();
    // Held but not pressed: the second press moved the pointer to 3,3 and did not count as a new
    // one.
    EXPECT_EQ(describe(input.pointer()), "held 3,3");
    EXPECT_EQ(log.count(log::Level::Warning, "pointer down"), 1);
}

// ---- Input scripts -----------------------------------------------------------

TEST(InputScript, ReadsCommentsBlankLinesTabsAndDecimals) {
    // Covers what may stand around an event: comments, empty lines, lines of blanks only, tabs
    // between words and a Windows line end.
    const InputScript script = InputScript::parse(
        "# a drag across the picture\n"
        "\n"
        "   \t\n"
        "at 0 touch 3 began 10.5 20\r\n"
        "at\t4\ttouch 3 moved -2.25 1e2   # a comment after a line\n"
        "at 4 pointer move 7 8\n"
        "at 9 touch 3 cancelled 0 0 #no space before the comment\n",
        "drag.script");
    const auto& events = script.events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].frame, 0);
    EXPECT_EQ(events[0].action, InputScript::Action::Touch);
    EXPECT_EQ(events[0].id, 3);
    EXPECT_EQ(events[0].phase, TouchPhase::Began);
    EXPECT_EQ(events[0].position, Vec2(10.5f, 20.0f));
    EXPECT_EQ(events[0].line, 4);
    EXPECT_EQ(events[1].frame, 4);
    // Numbers may have a sign, a fraction and an exponent: "1e2" is read as 100.
    EXPECT_EQ(events[1].position, Vec2(-2.25f, 100.0f));
    EXPECT_EQ(events[1].line, 5);
    EXPECT_EQ(events[2].action, InputScript::Action::PointerMove);
    EXPECT_EQ(events[3].phase, TouchPhase::Cancelled);
    EXPECT_EQ(events[3].line, 7);
    EXPECT_EQ(script.lastFrame(), 9);
}

// Frames count from 0, so -1 tells a script without events from one whose last event is in frame
// 0.
TEST(InputScript, LastFrameOfAScriptWithoutEventsIsMinusOne) {
    EXPECT_EQ(InputScript::parse("", "empty").lastFrame(), -1);
    EXPECT_EQ(InputScript::parse("# nothing here\n\n", "comments").lastFrame(), -1);
}

// feed goes by the frame number it is given. Frames 2 and 4 to 9 are never asked for here, and the
// events at 3 and 10 still arrive when their own number comes.
TEST(InputScript, FeedHandsOverExactlyTheEventsOfThatFrame) {
    const InputScript script = InputScript::parse(
        "at 0 touch 1 began 1 1\n"
        "at 0 touch 2 began 2 2\n"
        "at 3 touch 1 moved 5 5\n"
        "at 3 touch 2 moved 6 6\n"
        "at 10 touch 1 ended 5 5\n",
        "test");
    InputState input;
    script.feed(-1, input);  // before the run: nothing
    script.feed(0, input);
    input.beginFrame();
    EXPECT_EQ(describe(input.touches()), "1 began 1,1; 2 began 2,2");
    script.feed(1, input);  // a frame without events
    input.beginFrame();
    EXPECT_EQ(describe(input.touches()), "1 stationary 1,1; 2 stationary 2,2");
    script.feed(3, input);
    input.beginFrame();
    EXPECT_EQ(describe(input.touches()), "1 moved 5,5; 2 moved 6,6");
    script.feed(10, input);
    // Fed before the same beginFrame() as frame 10, so anything it added would show up in the
    // touches checked below.
    script.feed(11, input);  // after the last event: nothing
    input.beginFrame();
    EXPECT_EQ(describe(input.touches()), "1 ended 5,5; 2 stationary 6,6");
}

// Typing: text in quotes (blanks, '#' and escaped quotes kept), the field's
// keys and an input method's composition, handed over on their frame in
// script order.
TEST(InputScript, TypesTextPressesKeysAndComposes) {
    const InputScript script = InputScript::parse(
        "at 2 type \"Anna Lee # 2\"   # a comment after the text\n"
        "at 2 key backspace\n"
        "at 2 type \"\\\"Ben\\\\\"\n"
        "at 3 compose \"ni\"\n"
        "at 4 compose \"\"\n"
        "at 4 type \"你好ก่\"\n"
        "at 4 key enter\n"
        "at 4 key escape\n",
        "name.script");
    InputState input;
    // Runs one frame and writes what was typed in it: text in square brackets, a key as its enum
    // number in angle brackets. The input is captured by reference, so a composition carries over
    // from one call to the next.
    const auto frame = [&](long long n) {
        script.feed(n, input);
        input.beginFrame();
        std::string out;
        for (const Typed& t : input.typed()) {
            out += t.isKey() ? "<" + std::to_string(static_cast<int>(t.key)) + ">"
                             : "[" + t.text + "]";
        }
        return out;
    };
    EXPECT_EQ(frame(2), "[Anna Lee # 2]<0>[\"Ben\\]");
    EXPECT_EQ(input.composition(), "");
    // A composition is not typed text: it shows in composition() only. The text of frame 2 is gone
    // as well, since typed() covers a single frame.
    EXPECT_EQ(frame(3), "");
    EXPECT_EQ(input.composition(), "ni");
    EXPECT_EQ(frame(4), "[你好ก่]<1><2>");
    EXPECT_EQ(input.composition(), "");
    EXPECT_EQ(script.lastFrame(), 4);
}

// A script that must be refused, the number of the line to blame, counted from 1, and a piece of
// the message.
struct BadLine {
    const char* script;
    int line;
    const char* message;  // part of what the error says
};

class InputScriptBadLine : public testing::TestWithParam<BadLine> {};

TEST_P(InputScriptBadLine, IsRefusedWithItsLineNumber) {
    const BadLine& c = GetParam();
    try {
        // The script is parsed but never fed: every one of these mistakes must come to light
        // before a run starts.
        InputScript::parse(c.script, "level.script");
        FAIL() << "accepted: " << c.script;
    } catch (const InputScriptError& e) {
        const std::string what = e.what();
        // The prefix is checked in full, for instance "level.script:2: ", while the message may
        // have more around the piece looked for.
        const std::string where = "level.script:" + std::to_string(c.line) + ": ";
        // rfind with position 0 can only match at the very start, which makes it a test for a
        // prefix.
        EXPECT_EQ(what.rfind(where, 0), 0u) << what;
        EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
}

// Besides its grammar, the parser follows which fingers and whether the pointer are down from line
// to line, so an event that is well formed can still be refused for what came before it. Frame
// numbers may repeat but not go back. In the case with "An\" the last quote is escaped and closes
// nothing. The bytes e0 b8 start a three-byte UTF-8 character and stop short, which is refused
// just like bytes that never occur in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputScriptBadLine,
    testing::Values(
        BadLine{"# start\njump 3 touch 1 began 1 1", 2, "unknown command 'jump'"},
        BadLine{"at 3 swipe 1 began 1 1", 1, "unknown command 'swipe'"},
        BadLine{"at", 1, "missing FRAME and command"}, BadLine{"at 3", 1, "missing command"},
        BadLine{"\nat 3 touch 1 began 10", 2, "missing Y"},
        BadLine{"at 3 touch 1", 1, "missing PHASE X Y"},
        BadLine{"at 3 touch 1 began 10 20 30", 1, "unexpected '30'"},
        BadLine{"at 3 pointer down 1 2 3", 1, "unexpected '3'"},
        BadLine{"at 3 pointer down 1", 1, "missing Y"},
        BadLine{"at soon touch 1 began 1 1", 1, "frame 'soon' is not a whole number"},
        BadLine{"at 1.5 touch 1 began 1 1", 1, "frame '1.5' is not a whole number"},
        BadLine{"at -1 touch 1 began 1 1", 1, "frame '-1' must not be negative"},
        BadLine{"at 99999999999999999999 touch 1 began 1 1", 1, "too large"},
        BadLine{"at 0 touch -2 began 1 1", 1, "finger id '-2' must not be negative"},
        BadLine{"at 0 touch one began 1 1", 1, "finger id 'one' is not a whole number"},
        BadLine{"at 0 touch 1 began ten 1", 1, "x 'ten' is not a number"},
        BadLine{"at 0 touch 1 began 1 nan", 1, "y 'nan' is not a number"},
        BadLine{"at 0 pointer move 1 2px", 1, "y '2px' is not a number"},
        BadLine{"at 0 touch 1 pressed 1 1", 1, "unknown phase 'pressed'"},
        BadLine{"at 0 pointer click 1 1", 1, "unknown pointer action 'click'"},
        BadLine{"at 5 pointer move 1 1\nat 4 pointer move 1 1", 2, "frame 4 comes after frame 5"},
        BadLine{"at 0 touch 1 moved 1 1", 1, "finger 1 moved but it is not down"},
        BadLine{"at 0 touch 1 stationary 1 1", 1, "finger 1 stationary but it is not down"},
        BadLine{"at 0 touch 1 began 1 1\nat 1 touch 1 ended 1 1\nat 2 touch 1 cancelled 1 1", 3,
                "finger 1 cancelled but it is not down"},
        BadLine{"at 0 touch 1 began 1 1\nat 1 touch 1 began 1 1", 2,
                "finger 1 began but it is already down"},
        BadLine{"at 0 pointer up 1 1", 1, "pointer up but it is not down"},
        BadLine{"at 0 pointer down 1 1\nat 0 pointer down 1 1", 2,
                "pointer down but it is already down"},
        BadLine{"at 0 type", 1, "missing \"TEXT\""},
        BadLine{"at 0 type Anna", 1, "text 'Anna' is not in double quotes"},
        BadLine{"at 0 type \"Anna", 1, "has no closing quote"},
        BadLine{"at 0 type \"An\\\"", 1, "has no closing quote"},
        BadLine{"at 0 type \"A\\n\"", 1, "has an unknown escape"},
        BadLine{"at 0 type \"Anna\" \"Ben\"", 1, "unexpected"},
        BadLine{"at 0 type \"Anna\"x", 1, "unexpected 'x'"},
        BadLine{"at 0 type \"\"", 1, "type needs some text"},
        BadLine{"at 0 type \"\xff\xfe\"", 1, "is not UTF-8"},
        BadLine{"at 0 compose \"\xe0\xb8\"", 1, "is not UTF-8"},
        BadLine{"at 0 type \"a\tb\"", 1, "holds a control character"},
        BadLine{"at 0 key", 1, "missing backspace|enter|escape"},
        BadLine{"at 0 key delete", 1, "unknown key 'delete'"},
        BadLine{"at 0 key enter now", 1, "unexpected 'now'"},
        // Only the first bad line is reported.
        BadLine{"at 0 touch 1 began 1 1\nat 0 touch 1 jumped 1 1\nat x", 2, "unknown phase"}));

// Only presses and releases have to balance. A move is allowed with the button up, since a mouse
// does that all the time.
TEST(InputScript, PointerMoveWhileUpIsHovering) {
    EXPECT_NO_THROW(InputScript::parse("at 0 pointer move 1 1\nat 1 pointer move 2 2", "hover"));
}

// Gives each test a folder of its own under the system's temporary one. The test's name is part of
// the folder's name, so tests of this class that run at the same time do not delete each other's
// files.
class InputScriptFile : public testing::Test {
protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() /
            ("ft_input_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    // GoogleTest calls this after a failed assertion too, so a failing test does not leave its
    // folder behind.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path write(const std::string& name, const std::string& text) {
        const auto path = dir_ / name;
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // file before the path is returned and load() can read it.
        std::ofstream(path) << text;
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(InputScriptFile, LoadsAFileAndNamesItInErrors) {
    const auto good = write("tap.script", "at 2 touch 1 began 3 4\nat 2 touch 1 ended 3 4\n");
    const InputScript script = InputScript::load(good);
    EXPECT_EQ(script.events().size(), 2u);
    EXPECT_EQ(script.lastFrame(), 2);

    const auto bad = write("bad.script", "at 0 touch 1 began 1 1\nat 0 touch 1 wiggle 1 1\n");
    try {
        InputScript::load(bad);
        FAIL() << "bad script accepted";
    } catch (const InputScriptError& e) {
        // load() names the script by the path it was given, so the message starts with the full
        // path and the line, in the same form as for parsed text.
        EXPECT_EQ(std::string(e.what()).rfind(bad.string() + ":2: ", 0), 0u) << e.what();
    }
}

TEST_F(InputScriptFile, UnreadableFileIsAnErrorNamingIt) {
    // A folder is tried as well as a missing file because on Linux opening a folder for reading
    // can succeed and only the read then fails. Checking the open alone could take it for an empty
    // script.
    for (const auto& path : {dir_ / "missing.script", dir_}) {
        try {
            InputScript::load(path);
            FAIL() << "loaded " << path;
        } catch (const InputScriptError& e) {
            // Only the path is looked for, anywhere in the message: no line of the script is to
            // blame here.
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace ft::engine
