#pragma once

#include "arena/Arena.h"
#include "sim/Match.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// Both cars' controls for one tick.
struct TickControls {
    CarControls blue;
    CarControls red;
};

// Where a tick's controls come from: the players' devices as the input frame gives them,
// unless something stands in (a bot for a computer car, a replay for both, a recorder that
// keeps them). Asked once per tick, just before it runs. Listeners hear each tick's controls
// and events after it ran (sound, rumble, a recorder, a replay's hash check).
using ControlSource = std::function<TickControls(const Match& match, const TickControls& devices)>;
using TickListener = std::function<void(const Match& match, const TickControls& controls,
                                        const std::vector<MatchEvent>& events)>;

// The devices' controls as they are.
TickControls devicesControls(const Match& match, const TickControls& devices);

// The main loop's timing and the match's sources and listeners, owned by the game.
struct LoopState {
    double lastTime = 0.0;          // clock reading of the previous frame
    double tickAccumulator = 0.0;   // elapsed time not yet simulated, in ticks of 1/60 s
    int frameCount = 0;             // frames since the last frame-rate update
    int framesPerSecond = 0;        // last measured frame rate
    double fpsBase = 0.0;           // start of the current one-second measuring window
    double now = 0.0;               // clock reading at the start of the frame
    double deltaTime = 0.0;         // time the frame owes the match: now - lastTime, 0 while paused
    int ticksThisFrame = 0;
    ControlSource controls = devicesControls;
    std::vector<TickListener> tickListeners; // called after each tick, in order
    bool paused = false;            // the match did not run in this frame
    int soleView = -1;              // the car whose view fills the window alone; -1: both, split
    // Under the score of a car the computer drives, its level: "Computer: Hard". Empty for a
    // player's car.
    std::array<std::string, 2> computerLabels;
};

using arena::kMaxTicksPerFrame;
constexpr double kTickSeconds = arena::kTickSeconds;
constexpr double kPausedFrameSeconds = 0.25; // an event (a key) ends the wait at once

// Time counted from `now`: nothing owed, the frame rate measured afresh (the last value shown
// until then). Sources and listeners stay.
void restartLoopClock(LoopState& loop, double now);

// The ticks a frame starting at `now` owes the match, at most kMaxTicksPerFrame. A frame in
// which the match does not run (including the one whose input resumes it) owes nothing:
// paused time is owed to nobody, so the match does not catch up in a burst of ticks.
int owedTicks(LoopState& loop, double now, bool matchRuns);

// Frame-rate bookkeeping at the end of a frame's update.
void countFrame(LoopState& loop, double now);
