// Clocks: the game clock, the scene clock, the last frame's duration and the
// local calendar date. Windowed runs read a real clock; headless runs step a
// fixed amount per frame, so every run is the same frame for frame.
#pragma once

namespace ft {

struct LocalDate {
    int year = 2020;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    friend bool operator==(const LocalDate&, const LocalDate&) = default;
};

namespace time {

// Seconds since the game started, as read at the start of this frame.
float gameTime();
double gameTimePrecise();
// Seconds since the current scene finished loading.
float sceneTime();
// Duration of the last frame in seconds.
float deltaTime();
// Frames begun since the game started; the first frame is 0.
long long frameCount();
// Today's date in the local calendar (fixed in tests and by --date).
LocalDate localDate();

// A window whose picture stays still sleeps until something is due, so a
// component that waits in its onFrame for time to pass while nothing on
// screen changes (an idle timeout, a delay before something appears, a
// clock's next second) says when, on each frame it waits: a frame then
// comes within `seconds` of game time. Waits in routines (waitSeconds) and
// delayed calls need not: the engine knows those. Headless runs step every
// frame anyway.
void frameWantedIn(float seconds);

}  // namespace time
}  // namespace ft
