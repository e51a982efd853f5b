#pragma once

#include "bot/MatchView.h"
#include "sim/Controls.h"

#include <deque>

// A scripted first-time player, to measure the computer against: it holds forward and drives
// at the ball, steering only once the ball is well off its nose (and then fully, as a keyboard
// does) and straightening late; it never boosts or jumps on purpose; when its car is held (by a
// wall, a post, the other car) it reverses for a moment, turning, and tries again; on its side
// it presses the upright key after a while. It sees the match as late as a person does.
// Deterministic, no randomness: the same match gives the same controls.
class Newcomer {
public:
    explicit Newcomer(int car);

    // This tick's controls; call once per tick, before the match's tick.
    CarControls decide(const Match& match);
    CarControls decide(const MatchView& now);

private:
    CarControls act(const MatchView& view);

    int carIndex;
    std::deque<MatchView> seen; // oldest first; the front is what it acts on
    float steering = 0.0f;      // held until the ball is nearly straight ahead again
    int heldTicks = 0;
    int reverseTicks = 0;
    int tiltedTicks = 0;
};
