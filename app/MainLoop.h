#pragma once

class Scene;

// The main loop's own state, owned by the entry point.
struct LoopState {
    double lastTime = 0.0;          // clock reading of the previous frame
    double tickAccumulator = 0.0;   // elapsed time not yet simulated, in ticks of 1/60 s
    int frameCount = 0;             // frames since the last frame-rate update
    int framesPerSecond = 0;        // last measured frame rate
    double fpsBase = 0.0;           // start of the current one-second measuring window
    double remainingMatchTime = 0.0; // seconds of play left
    double now = 0.0;               // clock reading at the start of the frame
    double deltaTime = 0.0;         // now - lastTime
    double kickoffElapsed = 0.0;    // seconds since the kick-off began, as of this frame's foam step
    int ticksThisFrame = 0;
};

constexpr int kMaxTicksPerFrame = 15;
constexpr double kTickSeconds = 1.0 / 60.0;

// Readies the GL state of play, starts the first kick-off and returns the loop's starting
// state: timing from the scene's clock reading, the match length in seconds.
LoopState startMatch(const Scene& scene, double matchSeconds);

// True while the window stays open and match time is left.
bool loopShouldContinue(const LoopState& loop);

// One pass: clock, jump expiry, pick-ups, fixed ticks, both views, heads-up display,
// frame-rate bookkeeping, events and buffer swap.
void runFrame(Scene& scene, LoopState& loop);

// runFrame up to the finished picture in the back buffer, and its presentation: events,
// then the buffer swap. Apart so that a picture can be read back before it is presented.
void renderFrame(Scene& scene, LoopState& loop);
void presentFrame();

// The fixed ticks alone (goal check, driving, physics step, object update), as many as the
// accumulator holds, at most kMaxTicksPerFrame; returns how many ran.
int runTicks(Scene& scene, LoopState& loop);

// After each physics tick: cars, spinning bottles, ball and marker, gauges.
void updateGameObjects(Scene& scene);
