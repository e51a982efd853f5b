#include "bot/Bot.h"

#include "bot/AdaptiveLevel.h"
#include "bot/BallPath.h"
#include "bot/CarDriver.h"
#include "bot/LearnedPolicy.h"
#include "bot/ObservationRow.h"
#include "bot/Plays.h"
#include "sim/PhysicsConstants.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kTickSeconds = arena::kTickSecondsFloat;

struct LevelWord {
    BotLevel level;
    const char* word;
};
constexpr LevelWord kLevelWords[] = {{BotLevel::Easy, "easy"},         {BotLevel::Normal, "normal"},
                                     {BotLevel::Hard, "hard"},         {BotLevel::Adaptive, "adaptive"},
                                     {BotLevel::Learned, "learned"}};

int lerpTicks(int a, int b, float t)
{
    return static_cast<int>(std::lround(static_cast<float>(a) + (static_cast<float>(b - a)) * t));
}

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Between easy (0), normal (0.5) and hard (1), each setting in proportion.
BotLevelTuning tuningAt(float strength)
{
    const bool upper = strength > 0.5f;
    const BotLevelTuning& a = upper ? kNormalTuning : kEasyTuning;
    const BotLevelTuning& b = upper ? kHardTuning : kNormalTuning;
    const float t = std::clamp(upper ? strength * 2.0f - 1.0f : strength * 2.0f, 0.0f, 1.0f);
    return {lerpTicks(a.reactionTicks, b.reactionTicks, t), lerp(a.aimNoise, b.aimNoise, t),
            lerp(a.headingNoise, b.headingNoise, t),       lerpTicks(a.noiseHoldTicks, b.noiseHoldTicks, t),
            lerpTicks(a.startTicks, b.startTicks, t),       lerpTicks(a.kickoffCalmTicks, b.kickoffCalmTicks, t)};
}

float fixedStrength(BotLevel level)
{
    switch (level) {
    case BotLevel::Easy: return 0.0f;
    case BotLevel::Hard: return 1.0f;
    default: return 0.5f;
    }
}
}

bool parseBotLevel(const std::string& text, BotLevel& level)
{
    for (const LevelWord& entry : kLevelWords) {
        if (text == entry.word) {
            level = entry.level;
            return true;
        }
    }
    return false;
}

const char* botLevelName(BotLevel level)
{
    for (const LevelWord& entry : kLevelWords)
        if (entry.level == level)
            return entry.word;
    return "normal";
}

Bot::Bot(int car, BotLevel level, uint64_t seed, const std::vector<int>& history)
    : carIndex(car == 0 ? 0 : 1)
    , chosenLevel(level)
    , history(history)
    , currentStrength(level == BotLevel::Adaptive ? adaptiveStrength(history, 0) : fixedStrength(level))
    , policy(level == BotLevel::Learned ? LearnedPolicy::shipped() : nullptr)
    , tuning(policy ? kLearnedTuning : tuningAt(currentStrength))
    , seed(seed)
    , randomState(seed)
{
}

Bot::Bot(int car, std::shared_ptr<const LearnedPolicy> policy, uint64_t seed) : Bot(car, BotLevel::Normal, seed)
{
    chosenLevel = BotLevel::Learned;
    this->policy = std::move(policy);
    if (this->policy)
        tuning = kLearnedTuning;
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
    const CarControls controls = act(seen.front(), now);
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
    if (chosenLevel == BotLevel::Adaptive) {
        currentStrength = adaptiveStrength(history, 0);
        tuning = tuningAt(currentStrength);
    }
}

// The player's lead as the bot saw it at a kick-off sets the strength until the next one.
void Bot::adapt(const MatchView& view)
{
    if (chosenLevel != BotLevel::Adaptive)
        return;
    currentStrength = adaptiveStrength(history, view.score[1 - carIndex] - view.score[carIndex]);
    tuning = tuningAt(currentStrength);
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

CarControls Bot::act(const MatchView& view, const MatchView& current)
{
    CarControls controls;
    // The countdown is on the screen: a player sets off when it ends, not a reaction time later.
    if (current.kickoff) {
        slowTicks = 0;
        backOffTicks = 0;
        tiltedTicks = 0;
        // Each kick-off the bot takes a moment of its own (the weaker, the longer), so that two
        // bots do not meet the ball together every time.
        if (!atKickoff) {
            adapt(current);
            startWait = static_cast<int>((randomUnit() + 1.0f) * 0.5f * static_cast<float>(tuning.startTicks));
        }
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
    if (view.kickoff) {
        // What it sees is still the standing start: the ball lies straight ahead.
        controls.throttle = 1.0f;
        controls.boost = !calm;
        return controls;
    }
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

    controls = play(view, pitch, now);
    if (calm)
        controls.boost = false; // the weaker levels leave their boost alone for a while after a kick-off
    return controls;
}

// Where to go and how: the learned level asks its network, the others choose a play and drive it.
CarControls Bot::play(const MatchView& view, const PitchView& pitch, int64_t now)
{
    if (policy) {
        float row[kObservationSize];
        observeView(view, carIndex, 0.0, row);
        const CarControls controls = policy->controls(row);
        if (controls.jump)
            lastJumpTick = now;
        return controls;
    }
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
    CarControls controls = driveTowards(pitch.me, pitch.boost, order);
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
    // Held while the car tries its own way, not while it backs off. A car up in the air after a
    // jump may hang there slowly; one back on the floor and still slow is held, even though it
    // cannot jump again yet (waiting for that kept a car in a corner for over three seconds).
    const bool onFloor = seenMe.height < kOnFloorHeight;
    slowTicks = slow && (onFloor || !jumpLocked) && backOffTicks <= 0 ? slowTicks + 1 : 0;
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
    // Backing off moves it no more than driving did: something presses it against a wall (the
    // other car, most likely). A jump lifts it out, as soon as the last one allows.
    if (backOffTicks <= kBackOffTicks / 2 && slow && !jumpLocked) {
        controls.jump = true;
        lastJumpTick = tick;
    }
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
