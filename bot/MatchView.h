#pragma once

#include "sim/Match.h"

#include <cstdint>

// What a player can see of a match at one tick: where the ball and the cars are and how they
// move, the boost gauges, the bottles on the pitch, the clock and the score. Nothing behind
// the scenes: no forces, no rule timers, no physics handles.
struct MatchView {
    int64_t tick = 0;
    BodyState ball;
    BodyState cars[2];     // 0 blue, 1 red
    float boost[2] = {0.0f, 0.0f};
    bool jumpReady[2] = {true, true}; // the car may jump again (its last jump's lock is over)
    bool bottleShown[4] = {true, true, true, true};
    bool kickoff = true;   // the countdown runs: no car can drive
    double remainingSeconds = 0.0;
    int score[2] = {0, 0}; // blue, red
};

MatchView viewOf(const Match& match);
