#pragma once

#include "arena/Arena.h"
#include "sim/MatchTiming.h"

#include <algorithm>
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

// The kick-off countdown's number after `tick` ticks of the match (5..0), -1 outside a kick-off
// (and during a goal's replay, which comes before its kick-off).
inline int kickoffCountdown(const GameState& state, int64_t tick)
{
    if (!state.kickoffActive || state.goalReplayEndTick >= 0)
        return -1;
    const int64_t elapsed = std::max<int64_t>(0, tick - state.kickoffStartTick);
    return static_cast<int>(std::max<int64_t>(0, 5 - elapsed / kTicksPerSecond));
}

// Seconds of the kick-off under way after `tick` ticks, 0 outside one (and during a goal's replay).
inline double kickoffSeconds(const GameState& state, int64_t tick)
{
    if (!state.kickoffActive || state.goalReplayEndTick >= 0)
        return 0.0;
    return static_cast<double>(std::max<int64_t>(0, tick - state.kickoffStartTick)) / kTicksPerSecond;
}
