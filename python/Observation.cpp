/*
 * Builds what a learning player sees of a match, and the two shaping terms of its reward, both
 * from car k's side. For red, the goal target is blue's turned half a turn about +y, so one goal
 * constant serves both cars.
 */
#include "python/Observation.h"

#include <glm/glm.hpp>

namespace {
constexpr float kSpeedScale = 100.0f;   // units/s
const glm::vec3 kRedGoalCentre(0.0f, 8.5f, 125.0f); // blue attacks it; mirrored, red attacks blue's

// Half a turn about +y for red, nothing for blue.
glm::vec3 side(const glm::vec3& v, int k)
{
    return k == 0 ? v : glm::vec3(-v.x, v.y, -v.z);
}
}

void observe(const Match& match, int k, double minutes, float* row)
{
    observeView(viewOf(match), k, minutes, row);
}

// Each term is a speed along a unit direction divided by 100, so a car moving at 20 straight at
// the ball gives 0.2. When the two points coincide, the term stays 0.
Shaping shapingOf(const Match& match, int k)
{
    const BodyState ball = match.ball();
    const BodyState me = match.car(k);
    Shaping shaping;
    const glm::vec3 toBall = ball.pose.p - me.pose.p;
    const float distance = glm::length(toBall);
    if (distance > 0.0f)
        shaping.carToBall = glm::dot(me.linearVelocity, toBall / distance) / kSpeedScale;
    const glm::vec3 toGoal = side(kRedGoalCentre, k) - ball.pose.p;
    const float goalDistance = glm::length(toGoal);
    if (goalDistance > 0.0f)
        shaping.ballToGoal = glm::dot(ball.linearVelocity, toGoal / goalDistance) / kSpeedScale;
    return shaping;
}
