#include "python/Observation.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace {
constexpr float kLengthScale = 100.0f;  // units
constexpr float kSpeedScale = 100.0f;   // units/s
constexpr float kSpinScale = 10.0f;     // rad/s
constexpr float kFullBoost = 100.0f;
const glm::vec3 kRedGoalCentre(0.0f, 8.5f, 125.0f); // blue attacks it; mirrored, red attacks blue's

// Half a turn about +y for red, nothing for blue: a rotation, so axes stay right-handed.
glm::vec3 side(const glm::vec3& v, int k)
{
    return k == 0 ? v : glm::vec3(-v.x, v.y, -v.z);
}

float* put(float* out, const glm::vec3& v, float scale)
{
    out[0] = v.x / scale;
    out[1] = v.y / scale;
    out[2] = v.z / scale;
    return out + 3;
}

// A vector along a body's own axes (local x, y, z); unchanged by the half turn.
glm::vec3 local(const Pose& pose, const glm::vec3& v)
{
    return glm::inverse(pose.q) * v;
}

float* putCar(float* out, const Match& match, int car, int k)
{
    const BodyState body = match.car(car);
    out = put(out, side(body.pose.p, k), kLengthScale);
    out = put(out, side(body.pose.q * glm::vec3(0, 0, 1), k), 1.0f);
    out = put(out, side(body.pose.q * glm::vec3(0, 1, 0), k), 1.0f);
    out = put(out, side(body.linearVelocity, k), kSpeedScale);
    out = put(out, side(body.angularVelocity, k), kSpinScale);
    *out++ = match.state().boost[car] / kFullBoost;
    *out++ = match.state().jumpActive[car] ? 0.0f : 1.0f;
    return out;
}
}

void observe(const Match& match, int k, double minutes, float* row)
{
    const BodyState ball = match.ball();
    const BodyState me = match.car(k);
    float* out = row;
    out = put(out, side(ball.pose.p, k), kLengthScale);
    out = put(out, side(ball.linearVelocity, k), kSpeedScale);
    out = put(out, side(ball.angularVelocity, k), kSpinScale);
    out = putCar(out, match, k, k);
    out = putCar(out, match, 1 - k, k);
    out = put(out, local(me.pose, ball.pose.p - me.pose.p), kLengthScale);
    out = put(out, local(me.pose, ball.linearVelocity - me.linearVelocity), kSpeedScale);
    out = put(out, local(me.pose, side(kRedGoalCentre, k) - me.pose.p), kLengthScale);
    *out++ = match.state().kickoffActive ? 1.0f : 0.0f;
    const double total = minutes * 60.0;
    *out++ = total > 0.0 ? static_cast<float>(std::clamp(match.remainingSeconds() / total, 0.0, 1.0)) : 0.0f;
}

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
