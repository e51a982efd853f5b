#include "bot/Newcomer.h"

#include "bot/PitchView.h"

#include <cmath>

namespace {
constexpr int kNewcomerReactionTicks = 15;       // a person answers what they saw a quarter second ago
constexpr float kNewcomerSteerFromAngle = 0.45f; // rad off the nose before it starts steering ...
constexpr float kNewcomerSteerUntilAngle = 0.12f; // ... and back within this before it lets go
constexpr float kNewcomerHeldSpeed = 4.0f;       // units/s: slower than this with forward held, it is stuck
constexpr int kNewcomerHeldTicks = 60;           // ticks stuck before it reverses
constexpr int kNewcomerReverseTicks = 50;        // ticks of reversing, steered hard one way
constexpr float kNewcomerUprightLimit = 0.5f;    // up axis y below this: on its side or roof
constexpr int kNewcomerTiltedTicks = 90;         // ticks on its side before it finds the upright key
}

Newcomer::Newcomer(int car) : carIndex(car == 0 ? 0 : 1) {}

CarControls Newcomer::decide(const Match& match)
{
    return decide(viewOf(match));
}

CarControls Newcomer::decide(const MatchView& now)
{
    if (!seen.empty() && now.tick != seen.back().tick + 1)
        *this = Newcomer(carIndex);
    seen.push_back(now);
    while (static_cast<int>(seen.size()) > kNewcomerReactionTicks + 1)
        seen.pop_front();
    return act(seen.front());
}

CarControls Newcomer::act(const MatchView& view)
{
    CarControls controls;
    if (view.kickoff) {
        heldTicks = reverseTicks = tiltedTicks = 0;
        steering = 0.0f;
        return controls;
    }
    const PitchView pitch = pitchViewOf(view, carIndex);
    if (pitch.me.upright < kNewcomerUprightLimit) {
        controls.upright = ++tiltedTicks == kNewcomerTiltedTicks;
        if (controls.upright)
            tiltedTicks = 0;
        return controls;
    }
    tiltedTicks = 0;
    if (reverseTicks > 0) {
        --reverseTicks;
        controls.throttle = -1.0f;
        controls.steer = steering >= 0.0f ? -1.0f : 1.0f; // swings the nose the other way
        return controls;
    }
    heldTicks = glm::length(pitch.me.vel) < kNewcomerHeldSpeed ? heldTicks + 1 : 0;
    if (heldTicks > kNewcomerHeldTicks) {
        heldTicks = 0;
        reverseTicks = kNewcomerReverseTicks;
    }
    const float bearing = wrapAngle(yawOf(pitch.ball.pos - pitch.me.pos) - pitch.me.yaw);
    if (std::fabs(bearing) > kNewcomerSteerFromAngle)
        steering = bearing > 0.0f ? -1.0f : 1.0f; // steering right turns the heading towards -yaw
    else if (std::fabs(bearing) < kNewcomerSteerUntilAngle)
        steering = 0.0f;
    controls.throttle = 1.0f;
    controls.steer = steering;
    return controls;
}
