#pragma once

#include "arena/Arena.h"

#include <cstdint>

// The rules' state of one match: a plain record owned by its Match. Every rule that changes
// it lives in the match's own sources. Times are tick numbers (60 ticks a second of play),
// never the wall clock, so a match plays the same at any frame rate.
struct GameState {
    int blueScore = 0;
    int redScore = 0;
    bool ballInRedGoal = false;  // blue scores
    bool ballInBlueGoal = false; // red scores
    int64_t pickupTick[4] = {0, 0, 0, 0}; // tick of each bottle's last taking
    bool pickupTaken[2] = {false, false}; // 0 blue car, 1 red car
    float boost[2] = {arena::kKickoffBoost, arena::kKickoffBoost};
    bool jumpActive[2] = {false, false};
    int64_t jumpTick[2] = {0, 0};
    bool kickoffActive = true; // every match begins with a kick-off
    int64_t kickoffStartTick = 0;
    int64_t remainingTicks = 0; // of play; the clock stands still during a kick-off
    // During a goal replay (kickoffActive is set, its countdown not begun): the tick it ends
    // and the kick-off's countdown begins; -1 otherwise.
    int64_t goalReplayEndTick = -1;
};
