/*
 * Predicts the ball's flight and finds where a car can meet it. The constructor steps gravity,
 * floor bounces, floor friction and wall reflections into kPoints samples, kPredictionStep apart.
 * secondsToReach estimates a car's arrival time at a point. meetBall compares that estimate with
 * each sample's time to pick the meeting point.
 */
#include "bot/BallPath.h"

#include "sim/PhysicsConstants.h"

#include <algorithm>
#include <cmath>

namespace {
// Reflects one coordinate off a wall at +-limit.
void bounceWithin(float& position, float& velocity, float limit)
{
    if (position > limit) {
        // Mirrors the overshoot back inside the wall: with a limit of 100, a position of 103
        // becomes 97.
        position = 2.0f * limit - position;
        velocity = -std::fabs(velocity) * kBallBounce;
    } else if (position < -limit) {
        position = -2.0f * limit - position;
        velocity = std::fabs(velocity) * kBallBounce;
    }
}
}

BallPath::BallPath(const SeenBody& ball)
{
    glm::vec2 pos = ball.pos;
    glm::vec2 vel = ball.vel;
    float height = ball.height;
    float verticalSpeed = ball.verticalSpeed;
    const float dt = kPredictionStep;
    const float sideLimit = kSideWallX - kBallRadius;
    // The goal mouths are deeper than the end walls; a ball that gets there is a goal anyway.
    const float endLimit = kGoalLineZ - kBallRadius;
    for (int i = 0; i < kPoints; ++i) {
        // The point is stored before the step, so point i holds the state at timeOf(i), and point
        // 0 is the ball as seen.
        points[i] = {pos, height};
        verticalSpeed += kGravity * dt;
        height += verticalSpeed * dt;
        if (height < kBallRestHeight) {
            height = kBallRestHeight;
            // Slow bounces die out, as the floor's bounce threshold makes them.
            verticalSpeed = verticalSpeed < -4.0f ? -verticalSpeed * kBallBounce : 0.0f;
        }
        const bool onFloor = height <= kBallRestHeight + 0.1f && std::fabs(verticalSpeed) < 1e-3f;
        if (onFloor) {
            const float speed = glm::length(vel);
            const float slower = std::max(0.0f, speed - kBallFloorFriction * dt);
            vel = speed > 1e-4f ? vel * (slower / speed) : glm::vec2(0.0f);
        }
        pos += vel * dt;
        bounceWithin(pos.x, vel.x, sideLimit);
        // The end walls reflect the ball only outside the goal mouth's width or above its height.
        // A ball inside the mouth flies on.
        if (std::fabs(pos.x) > kGoalMouthHalfWidth - kBallRadius || height > kGoalMouthHeight - kBallRadius)
            bounceWithin(pos.y, vel.y, endLimit);
    }
}

float secondsToReach(const SeenBody& car, const glm::vec2& point)
{
    const glm::vec2 offset = point - car.pos;
    const float distance = std::max(0.0f, glm::length(offset) - kContactDistance);
    const glm::vec2 direction = distance > 0.0f ? glm::normalize(offset) : car.forward;
    const float turn = std::fabs(wrapAngle(yawOf(direction) - car.yaw)) / kMaxYawRate;
    const float closing = std::max(0.0f, glm::dot(car.vel, direction));
    // Solves distance = closing*t + kDriveGain*t^2/2 for t. With closing 0 and distance 15, t =
    // sqrt(900)/30 = 1 s.
    const float travel = (-closing + std::sqrt(closing * closing + 2.0f * kDriveGain * distance)) / kDriveGain;
    return turn * kTurnTimeShare + travel;
}

Meeting meetBall(const SeenBody& car, const BallPath& path)
{
    Meeting meeting;
    for (int i = 0; i < BallPath::kPoints; ++i) {
        // The car cannot be there by the time the ball is.
        if (secondsToReach(car, path.pos(i)) > BallPath::timeOf(i))
            continue;
        if (path.height(i) <= kNoseReachHeight) {
            meeting.point = i;
            return meeting;
        }
        // The car is in time, but the ball is too high here; the car waits for it to come lower.
        meeting.waiting = true;
    }
    // Nowhere in time: the car waits at the last low point, or at the default last point if no
    // point is low.
    meeting.waiting = true;
    for (int i = BallPath::kPoints - 1; i >= 0; --i) {
        if (path.height(i) <= kNoseReachHeight) {
            meeting.point = i;
            break;
        }
    }
    return meeting;
}
