#pragma once

#include "arena/Arena.h"
#include "sim/Match.h"

#include <functional>
#include <vector>

class Scene;

// Both cars' controls for one tick.
struct TickControls {
    CarControls blue;
    CarControls red;
};

// Where a tick's controls come from (the keyboard by default; pads, a bot or a replay can
// stand in), and who hears of each tick's events besides the view (sound, rumble, a
// recorder). Sources are asked once per tick, just before it runs.
using ControlSource = std::function<TickControls(const Match& match)>;
using TickListener = std::function<void(const Match& match, const TickControls& controls,
                                        const std::vector<MatchEvent>& events)>;

// The keyboard: held driving keys and the one-shot commands released since the last tick.
TickControls keyboardControls(const Match& match);

// The main loop's own state, owned by the entry point.
struct LoopState {
    double lastTime = 0.0;          // clock reading of the previous frame
    double tickAccumulator = 0.0;   // elapsed time not yet simulated, in ticks of 1/60 s
    int frameCount = 0;             // frames since the last frame-rate update
    int framesPerSecond = 0;        // last measured frame rate
    double fpsBase = 0.0;           // start of the current one-second measuring window
    double now = 0.0;               // clock reading at the start of the frame
    double deltaTime = 0.0;         // now - lastTime
    int ticksThisFrame = 0;
    ControlSource controls = keyboardControls;
    std::vector<TickListener> tickListeners; // called after each tick, in order
    bool paused = false;            // this frame runs no tick (the attached match flow is paused)
    int soleView = -1;              // the car whose view fills the window alone; -1: both, split
};

constexpr int kMaxTicksPerFrame = 15;
constexpr double kTickSeconds = arena::kTickSeconds;
constexpr double kPausedFrameSeconds = 0.25; // an event (a key) ends the wait at once

// Readies the GL state of play and returns the loop's starting state, timing from the
// scene's clock reading. The match begins with its own first kick-off.
LoopState startMatch(const Scene& scene);

// Readies the view and the loop for a new match in place of the last one: no foam, no
// one-shot command left over, objects where the match puts them, time counted from now.
// The loop's control source and listeners stay.
void readyViewForMatch(Scene& scene, LoopState& loop, const Match& match);

// True while the window stays open and the match is not over.
bool loopShouldContinue(const LoopState& loop, const Match& match);

// One pass: clock, the owed ticks, both views, heads-up display, frame-rate bookkeeping,
// events and buffer swap.
void runFrame(Scene& scene, Match& match, LoopState& loop);

// runFrame up to the finished picture in the back buffer, and its presentation: events,
// then the buffer swap. Apart so that a picture can be read back before it is presented.
// While the attached match flow is paused a frame runs no tick and moves no foam, and its
// presentation waits for events (at most kPausedFrameSeconds) instead of spinning.
void renderFrame(Scene& scene, Match& match, LoopState& loop);
void presentFrame();

// The ticks the elapsed time owes, at most kMaxTicksPerFrame, each with the keys' controls
// of that tick, followed by the view's reaction to its events and the object update;
// returns how many ran.
int runTicks(Scene& scene, Match& match, LoopState& loop);

// What the view shows of a tick's events: the foam of a goal and its kick-off.
void showEvents(Scene& scene, const std::vector<MatchEvent>& events);

// After each tick: cars, spinning bottles, ball and marker, gauges, from the match's state.
void updateGameObjects(Scene& scene, const Match& match);
