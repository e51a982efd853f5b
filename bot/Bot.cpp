#include "bot/Bot.h"

#include "bot/BallPath.h"
#include "bot/CarDriver.h"
#include "bot/Plays.h"
#include "sim/PhysicsConstants.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kTickSeconds = arena::kTickSecondsFloat;
}

bool parseBotLevel(const std::string& text, BotLevel& level)
{
    if (text == "easy")
        level = BotLevel::Easy;
    else if (text == "normal")
        level = BotLevel::Normal;
    else if (text == "hard")
        level = BotLevel::Hard;
    else
        return false;
    return true;
}

Bot::Bot(int car, BotLevel level, uint64_t seed)
    : carIndex(car == 0 ? 0 : 1)
    , tuning(level == BotLevel::Easy ? kEasyTuning : level == BotLevel::Normal ? kNormalTuning : kHardTuning)
    , seed(seed)
    , randomState(seed)
{
}

CarControls Bot::decide(const Match& match)
{
    return decide(viewOf(match));
}

CarControls Bot::decide(const MatchView& now)
{
    if (!seen.empty() && now.tick != seen.back().tick + 1)
        forget();
    seen.push_back(now);
    while (static_cast<int>(seen.size()) > tuning.reactionTicks + 1) {
        seen.pop_front();
        sent.pop_front();
    }
    const CarControls controls = act(seen.front());
    sent.push_back(controls);
    return controls;
}

void Bot::forget()
{
    randomState = seed;
    seen.clear();
    sent.clear();
    lastJumpTick = -kJumpLockTicks - 1;
    tiltedTicks = 0;
    uprightPause = 0;
    slowTicks = 0;
    backOffTicks = 0;
    noiseTicks = 0;
    linedUp = false;
    atKickoff = false;
    startWait = 0;
    calmTicks = 0;
}

// splitmix64: small, well mixed and the same on every machine.
float Bot::randomUnit()
{
    uint64_t z = (randomState += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 23) - 1.0f;
}

void Bot::drawNoise()
{
    if (noiseTicks-- > 0)
        return;
    noiseTicks = tuning.noiseHoldTicks;
    aimNoise = tuning.aimNoise * randomUnit();
    headingNoise = tuning.headingNoise * randomUnit();
}

// The bot sees the match late, but knows what its hands did since: it carries its own car
// forward through the controls it sent, and the ball and the other car along their flight.
PitchView Bot::catchUp(PitchView pitch) const
{
    const float late = static_cast<float>(sent.size()) * kTickSeconds;
    SeenBody& me = pitch.me;
    for (const CarControls& c : sent) {
        me.yawRate = std::clamp(me.yawRate - c.steer * kYawRatePerSteer, -kMaxYawRate, kMaxYawRate);
        me.yaw = wrapAngle(me.yaw + me.yawRate * kTickSeconds);
        me.forward = glm::vec2(std::sin(me.yaw), std::cos(me.yaw));
        const float push = c.boost ? kBoostGain : kDriveGain * c.throttle;
        me.vel += me.forward * push * kTickSeconds;
        me.pos += me.vel * kTickSeconds;
    }
    for (SeenBody* body : {&pitch.ball, &pitch.opponent})
        body->pos += body->vel * late;
    pitch.ball.height = std::max(kBallRestHeight, pitch.ball.height + pitch.ball.verticalSpeed * late +
                                                      0.5f * kGravity * late * late);
    pitch.ball.verticalSpeed += kGravity * late;
    return pitch;
}

CarControls Bot::act(const MatchView& view)
{
    CarControls controls;
    if (view.kickoff) {
        slowTicks = 0;
        backOffTicks = 0;
        tiltedTicks = 0;
        // Nobody sets off on the very tick the countdown ends: each kick-off the bot takes a
        // moment of its own, so that two bots do not meet the ball together every time.
        if (!atKickoff)
            startWait = static_cast<int>((randomUnit() + 1.0f) * 0.5f * static_cast<float>(tuning.startTicks));
        atKickoff = true;
        return controls;
    }
    if (atKickoff)
        calmTicks = tuning.kickoffCalmTicks;
    atKickoff = false;
    if (startWait > 0) {
        --startWait;
        return controls;
    }
    const bool calm = calmTicks > 0;
    if (calm)
        --calmTicks;
    drawNoise();
    const int64_t now = view.tick + static_cast<int64_t>(sent.size());
    // Whether the car lies on its side or is held by a wall, the bot judges from what it sees;
    // where to go it judges from where it reckons its car is by now.
    const PitchView seenPitch = pitchViewOf(view, carIndex);
    const PitchView pitch = catchUp(seenPitch);

    // On its side or roof: driving only pushes it along the wrong axis. If it stays there for
    // a moment (it may still fall back onto its wheels), the upright command puts it back.
    if (uprightPause > 0)
        --uprightPause;
    if (seenPitch.me.upright < kUprightLimit) {
        if (++tiltedTicks >= kTiltedTicks && uprightPause == 0) {
            controls.upright = true;
            tiltedTicks = 0;
            uprightPause = kUprightPauseTicks;
        }
        return controls;
    }
    tiltedTicks = 0;

    if (backingOff(seenPitch.me, now, pitch.me, controls))
        return controls;

    PlayStyle style;
    style.aimNoise = aimNoise;
    style.linedUp = linedUp;
    const Plan chosen = choosePlay(pitch, style);
    linedUp = chosen.shooting;
    DriveOrder order;
    order.target = chosen.target;
    order.wantedSpeed = chosen.wantedSpeed;
    order.hitHard = chosen.shooting && chosen.wantedSpeed <= 0.0f;
    order.headingOffset = headingNoise;
    controls = driveTowards(pitch.me, pitch.boost, order);
    if (calm)
        controls.boost = false; // no rush to the ball at a kick-off

    if (wantsJump(pitch, now)) {
        controls.jump = true;
        lastJumpTick = now;
    }
    return controls;
}

// Held by a wall, a corner or the other car: for a moment drive the other way than the car
// was pushing (backwards, mostly), turning its nose towards the middle of the pitch, then try
// again.
bool Bot::backingOff(const SeenBody& seenMe, int64_t tick, const SeenBody& me, CarControls& controls)
{
    const bool jumpLocked = tick - lastJumpTick <= kJumpLockTicks;
    const bool slow = glm::length(seenMe.vel) < kHeldSpeed;
    // Held while the car tries its own way, not while it backs off.
    slowTicks = slow && !jumpLocked && backOffTicks <= 0 ? slowTicks + 1 : 0;
    if (slowTicks > kHeldTicks) {
        slowTicks = 0;
        backOffTicks = kBackOffTicks;
        backOffThrottle = !sent.empty() && sent.back().throttle < 0.0f ? 1.0f : -1.0f;
    }
    if (backOffTicks <= 0)
        return false;
    --backOffTicks;
    controls.throttle = backOffThrottle;
    controls.steer = steerTowards(me, yawOf(-me.pos));
    return true;
}

// A ball coming down in front of the car, too high for its nose but not for a jump.
bool Bot::wantsJump(const PitchView& pitch, int64_t tick) const
{
    if (tick - lastJumpTick <= kJumpLockTicks || pitch.me.upright < kUprightLimit)
        return false;
    const BallPath path(pitch.ball);
    const int lead = static_cast<int>(kJumpLead / kPredictionStep);
    const glm::vec2 ball = path.pos(lead);
    const float height = path.height(lead);
    const glm::vec2 me = pitch.me.pos + pitch.me.vel * kJumpLead;
    const glm::vec2 offset = ball - me;
    return height > kJumpBallMinHeight && height < kJumpBallMaxHeight && glm::length(offset) < kJumpReach &&
           glm::dot(offset, pitch.me.forward) > 0.0f;
}
