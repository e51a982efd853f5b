#include "bot/Plays.h"

#include "bot/BallPath.h"
#include "bot/BotTuning.h"
#include "sim/PhysicsConstants.h"

#include <algorithm>
#include <cmath>

namespace {

glm::vec2 clampToPitch(glm::vec2 point)
{
    point.x = std::clamp(point.x, -kPitchMarginX, kPitchMarginX);
    point.y = std::clamp(point.y, -kPitchMarginZ, kPitchMarginZ);
    return point;
}

glm::vec2 unitOr(const glm::vec2& v, const glm::vec2& fallback)
{
    const float length = glm::length(v);
    return length > 1e-4f ? v / length : fallback;
}

// How far a point lies from the segment from a to b, and whether it lies between them.
float distanceFromSegment(const glm::vec2& point, const glm::vec2& a, const glm::vec2& b, bool& between)
{
    const glm::vec2 ab = b - a;
    const float t = glm::dot(point - a, ab) / std::max(1e-4f, glm::dot(ab, ab));
    between = t > 0.0f && t < 1.0f;
    return glm::length(point - (a + std::clamp(t, 0.0f, 1.0f) * ab));
}

// A target whose straight way runs into the ball gives way to a point beside the ball, on the
// side of that way the car can pass (the other one when a wall leaves no room).
glm::vec2 clearOfBall(const glm::vec2& from, const glm::vec2& to, const glm::vec2& ball)
{
    bool between = false;
    if (distanceFromSegment(ball, from, to, between) >= kClearOfBall || !between)
        return to;
    const glm::vec2 way = unitOr(to - from, glm::vec2(0.0f, 1.0f));
    const glm::vec2 across(way.y, -way.x);
    const float side = glm::dot(ball - from, across) > 0.0f ? -1.0f : 1.0f;
    const glm::vec2 pass = ball + across * side * kPassBySide;
    if (std::fabs(pass.x) <= kPitchMarginX)
        return pass;
    return ball - across * side * kPassBySide;
}

// Whether a ball sent from a point along a direction crosses the goal line inside the goal
// mouth, clear of the other car.
bool intoGoal(const glm::vec2& from, const glm::vec2& direction, const glm::vec2& opponent)
{
    if (direction.y < kOpenShotMinForward)
        return false;
    const float x = from.x + direction.x / direction.y * (kGoalLineZ - from.y);
    if (std::fabs(x) > kGoalMouthHalfWidth - kBallRadius - kOpenShotMargin)
        return false;
    bool between = false;
    const float clearance = distanceFromSegment(opponent, from, glm::vec2(x, kGoalLineZ), between);
    return !between || clearance > kKeeperClearance;
}

// The fastest the car may go and still swing its velocity onto a heading within a distance,
// with its thrust alone; 0 (no limit) when it is on that heading already or hardly moving.
float speedToTurnWithin(const glm::vec2& velocity, const glm::vec2& heading, float distance)
{
    const float speed = glm::length(velocity);
    if (speed < 1.0f)
        return 0.0f;
    const float halfTurnSine = std::sqrt(std::max(0.0f, 0.5f * (1.0f - glm::dot(velocity / speed, heading))));
    if (halfTurnSine < 0.05f)
        return 0.0f;
    return std::max(kCreepSpeed, std::sqrt(kTurnThrust * std::max(0.0f, distance) / (2.0f * halfTurnSine)));
}

// The fastest the car may go on its way to the ball by a target and still come round onto the
// line of the shot before it meets the ball. Measured against the ball's own motion: a ball
// rolling away is caught, not waited for.
float turningSpeed(const PitchView& pitch, const glm::vec2& target, const glm::vec2& ball, const glm::vec2& shot)
{
    const float way = glm::length(target - pitch.me.pos) + std::max(0.0f, glm::dot(ball - target, shot));
    const float relative = speedToTurnWithin(pitch.me.vel - pitch.ball.vel, shot, way - kContactDistance);
    return relative > 0.0f ? relative + std::max(0.0f, glm::dot(pitch.ball.vel, shot)) : 0.0f;
}

// The lower of two speed limits, where 0 means none.
float lowerLimit(float a, float b)
{
    if (a <= 0.0f)
        return b;
    return b <= 0.0f ? a : std::min(a, b);
}

// Back between the ball and the own goal, round the ball rather than through it.
Plan guard(const PitchView& pitch, const glm::vec2& ball)
{
    const glm::vec2 ownGoal(0.0f, -kGoalLineZ);
    Plan chosen;
    chosen.target = clampToPitch(clearOfBall(pitch.me.pos, ownGoal + (ball - ownGoal) * kGuardFraction, ball));
    return chosen;
}

// Behind the ball on the line to the goal, then through it. The aim is the middle of the goal,
// or beside it when the other car stands in the way.
Plan attack(const PitchView& pitch, const glm::vec2& ball, const PlayStyle& style)
{
    glm::vec2 aim(style.aimNoise, kShotAimZ);
    float bestClearance = -1.0f;
    for (float x : {0.0f, -kShotAimSideX, kShotAimSideX}) {
        const glm::vec2 candidate(x + style.aimNoise, kShotAimZ);
        bool between = false;
        const float clearance = distanceFromSegment(pitch.opponent.pos, ball, candidate, between);
        const float score = between ? clearance : 1e6f;
        if (score > bestClearance + 1.0f) {
            bestClearance = score;
            aim = candidate;
        }
    }

    const glm::vec2 shot = unitOr(aim - ball, glm::vec2(0.0f, 1.0f));
    const glm::vec2 fromBall = pitch.me.pos - ball;
    const float along = glm::dot(fromBall, shot); // negative: behind the ball
    const float aside = glm::length(fromBall - along * shot);

    Plan chosen;
    // Once lined up, a little more leeway, so that the car does not waver between plans.
    const float leeway = style.linedUp ? kLinedUpLeeway : 1.0f;
    if (along < -kContactDistance * 0.5f && aside < leeway * (kLinedUp - kInLineCone * along)) {
        // Lined up behind the ball: through it.
        chosen.target = ball + shot * kThroughBall;
        chosen.shooting = true;
        if (along < -kTurnRoom)
            chosen.wantedSpeed = turningSpeed(pitch, ball, ball, shot);
        return chosen;
    }
    // Not on the line, but straight at the ball the car would send it into the goal anyway.
    const glm::vec2 straight = unitOr(ball - pitch.me.pos, shot);
    if (along < -kContactDistance * 0.5f && intoGoal(ball, straight, pitch.opponent.pos)) {
        chosen.target = ball + straight * kThroughBall;
        chosen.shooting = true;
        return chosen;
    }
    if (along < -kApproachMin && aside < kBehindCone * -along) {
        // Behind it but off the line: onto the line a little ahead of the car, far enough
        // behind the ball that the car is lined up when it gets there.
        const float lookAhead = kLineLookAhead + aside;
        const float stayBack = kConverge * aside + kContactDistance;
        chosen.target = clampToPitch(ball + shot * std::min(along + lookAhead, -stayBack));
        chosen.wantedSpeed = turningSpeed(pitch, chosen.target, ball, shot);
        return chosen;
    }
    glm::vec2 waypoint = ball - shot * std::clamp(kApproachFactor * glm::length(fromBall), kApproachMin, kApproachMax);
    if (along > -kApproachMin) {
        // Ahead of the ball or level with it: round it on the car's own side, where there is room.
        const glm::vec2 across(shot.y, -shot.x);
        float side = glm::dot(fromBall, across) >= 0.0f ? 1.0f : -1.0f;
        if (std::fabs((ball + across * side * kPassBySide).x) > kPitchMarginX)
            side = -side;
        waypoint += across * side * kPassBySide;
    }
    chosen.target = clampToPitch(clearOfBall(pitch.me.pos, waypoint, ball));
    return chosen;
}

// Low on boost: a standing bottle that the way to the target passes near enough is worth it.
void throughBottle(const PitchView& pitch, Plan& plan)
{
    if (pitch.boost >= kLowBoost)
        return;
    const float direct = glm::length(plan.target - pitch.me.pos);
    int best = -1;
    float bestDetour = kBottleDetour;
    for (int k = 0; k < 4; ++k) {
        if (!pitch.bottleShown[k])
            continue;
        const float detour =
            glm::length(pitch.bottles[k] - pitch.me.pos) + glm::length(plan.target - pitch.bottles[k]) - direct;
        if (detour < bestDetour) {
            bestDetour = detour;
            best = k;
        }
    }
    if (best >= 0)
        plan.target = pitch.bottles[best];
}

}

Plan choosePlay(const PitchView& pitch, const PlayStyle& style)
{
    const BallPath path(pitch.ball);
    const Meeting meeting = meetBall(pitch.me, path);
    const glm::vec2 ball = path.pos(meeting.point);

    const float myDistance = glm::length(pitch.ball.pos - pitch.me.pos);
    const float theirDistance = glm::length(pitch.ball.pos - pitch.opponent.pos);
    const bool onOwnHalf = pitch.ball.pos.y < 0.0f;
    const bool threat = onOwnHalf && (theirDistance < myDistance || pitch.ball.vel.y < -kThreatSpeed);
    const bool goalSide = pitch.me.pos.y < std::min(ball.y, pitch.ball.pos.y) - kGoalSideMargin;
    if (threat && !goalSide)
        return guard(pitch, ball);

    Plan chosen = attack(pitch, ball, style);
    if (chosen.shooting && meeting.waiting) {
        // Meet the ball when it comes down, not before.
        const float toContact = std::max(0.0f, glm::length(ball - pitch.me.pos) - kContactDistance);
        const float inTime = std::max(kCreepSpeed, toContact / BallPath::timeOf(meeting.point));
        chosen.wantedSpeed = lowerLimit(chosen.wantedSpeed, inTime);
    }
    throughBottle(pitch, chosen);
    return chosen;
}

