#pragma once

#include "bot/BotLevel.h"
#include "bot/BotTuning.h"
#include "bot/MatchView.h"
#include "bot/PitchView.h"
#include "sim/Controls.h"

#include <cstdint>
#include <deque>

// A computer player for one car. It sees what a player sees (bodies, boosts, bottles, clock and
// score), later than it happens by its level's reaction time, and answers with the controls a
// player has: throttle, steering, boost, jump and the upright command. It chases the ball from
// behind towards the other goal, falls back to guard its own goal when the other car is
// nearer a ball on its half, takes bottles on the way when its boost runs low, jumps for a
// high ball, and frees itself when it lies on its side or runs into a wall.
//
// Deterministic: the same seed and the same matches give the same controls, so matches with
// bots replay exactly. A bot follows one match at a time; a match it has not seen the
// previous tick of (a new match, a restored snapshot) makes it start afresh, exactly as a new
// bot with its seed.
class Bot {
public:
    Bot(int car, BotLevel level, uint64_t seed);

    // This tick's controls for the bot's car; call once per tick, before the match's tick.
    CarControls decide(const Match& match);
    CarControls decide(const MatchView& now);

    int car() const { return carIndex; }

private:
    CarControls act(const MatchView& seen);
    PitchView catchUp(PitchView pitch) const;
    bool wantsJump(const PitchView& pitch, int64_t tick) const;
    bool backingOff(const SeenBody& seenMe, int64_t tick, const SeenBody& me, CarControls& controls);
    void drawNoise();
    float randomUnit(); // -1 .. 1
    void forget();

    int carIndex;
    BotLevelTuning tuning;
    uint64_t seed;
    uint64_t randomState;

    std::deque<MatchView> seen;          // oldest first; the front is what the bot acts on
    std::deque<CarControls> sent;        // what it sent since the front was current
    int64_t lastJumpTick = -kJumpLockTicks - 1;
    int tiltedTicks = 0;
    int uprightPause = 0;
    int slowTicks = 0;
    int backOffTicks = 0;
    float backOffThrottle = -1.0f;
    float aimNoise = 0.0f;     // units sideways inside the goal
    float headingNoise = 0.0f; // rad
    int noiseTicks = 0;
    bool linedUp = false; // the last plan was a shot
    bool atKickoff = false;
    int startWait = 0;    // ticks still to wait after a kick-off
    int calmTicks = 0;    // ticks still to play without boost after a kick-off
};
