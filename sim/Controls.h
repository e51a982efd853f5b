#pragma once

#include <cstdint>

// What a ball command of a tick does; any player's controls may carry one.
enum class BallCommand : uint8_t {
    None,
    ToCentre,        // stop the ball and put it back above the centre spot (no goal, no kick-off)
    KickTowardsRed,  // push it towards +z for one tick
    KickTowardsBlue, // push it towards -z for one tick
};

// One car's controls for one tick. A keyboard gives exactly -1, 0 or 1 (the described forces);
// analogue devices scale them. Values outside [-1, 1] (or not numbers) are clamped by the match.
struct CarControls {
    float throttle = 0.0f; // 1 forward, -1 backward
    float steer = 0.0f;    // 1 right, -1 left
    bool boost = false;
    bool jump = false;
    // One-shot commands: they act once, in the tick that receives them.
    bool upright = false; // put the car back on its wheels where it is
    BallCommand ball = BallCommand::None;
    bool skipReplay = false; // ends a goal replay at once (either player may)
};

// throttle and steer within [-1, 1]; a value that is not a number counts as 0.
CarControls clampedControls(const CarControls& controls);
