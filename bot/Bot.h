#pragma once

#include "bot/BotLevel.h"
#include "bot/BotTuning.h"
#include "bot/MatchView.h"
#include "bot/PitchView.h"
#include "sim/Controls.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class LearnedPolicy;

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
//
// The adaptive level sets its strength at every kick-off from the player's lead (the score it
// sees and `history`, the goal differences of the last matches: bot/AdaptiveLevel.h). The
// learned level drives by the shipped network (bot/LearnedPolicy.h) on what it saw, keeping the
// bot's kick-off, upright and backing-off habits; without the network it plays as normal.
class Bot {
public:
    Bot(int car, BotLevel level, uint64_t seed, const std::vector<int>& history = {});
    // The learned level with a network of its own (null: plays as normal).
    Bot(int car, std::shared_ptr<const LearnedPolicy> policy, uint64_t seed);

    // This tick's controls for the bot's car; call once per tick, before the match's tick.
    CarControls decide(const Match& match);
    CarControls decide(const MatchView& now);

    int car() const { return carIndex; }
    BotLevel level() const { return chosenLevel; }
    // 0 easy .. 1 hard; for the adaptive level where it stands now.
    float strength() const { return currentStrength; }

private:
    CarControls act(const MatchView& seen, const MatchView& current);
    CarControls play(const MatchView& view, const PitchView& pitch, int64_t now);
    void adapt(const MatchView& view);
    PitchView catchUp(PitchView pitch) const;
    bool wantsJump(const PitchView& pitch, int64_t tick) const;
    bool backingOff(const SeenBody& seenMe, int64_t tick, const SeenBody& me, CarControls& controls);
    void drawNoise();
    float randomUnit(); // -1 .. 1
    void forget();

    int carIndex;
    BotLevel chosenLevel;
    std::vector<int> history;
    float currentStrength;
    std::shared_ptr<const LearnedPolicy> policy;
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
