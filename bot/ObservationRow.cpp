#include "bot/ObservationRow.h"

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

float* putCar(float* out, const MatchView& view, int car, int k)
{
    const BodyState& body = view.cars[car];
    out = put(out, side(body.pose.p, k), kLengthScale);
    out = put(out, side(body.pose.q * glm::vec3(0, 0, 1), k), 1.0f);
    out = put(out, side(body.pose.q * glm::vec3(0, 1, 0), k), 1.0f);
    out = put(out, side(body.linearVelocity, k), kSpeedScale);
    out = put(out, side(body.angularVelocity, k), kSpinScale);
    *out++ = view.boost[car] / kFullBoost;
    *out++ = view.jumpReady[car] ? 1.0f : 0.0f;
    return out;
}
}

void observeView(const MatchView& view, int k, double minutes, float* row)
{
    const BodyState& ball = view.ball;
    const BodyState& me = view.cars[k];
    float* out = row;
    out = put(out, side(ball.pose.p, k), kLengthScale);
    out = put(out, side(ball.linearVelocity, k), kSpeedScale);
    out = put(out, side(ball.angularVelocity, k), kSpinScale);
    out = putCar(out, view, k, k);
    out = putCar(out, view, 1 - k, k);
    out = put(out, local(me.pose, ball.pose.p - me.pose.p), kLengthScale);
    out = put(out, local(me.pose, ball.linearVelocity - me.linearVelocity), kSpeedScale);
    out = put(out, local(me.pose, side(kRedGoalCentre, k) - me.pose.p), kLengthScale);
    *out++ = view.kickoff ? 1.0f : 0.0f;
    const double total = minutes * 60.0;
    *out++ = total > 0.0 ? static_cast<float>(std::clamp(view.remainingSeconds / total, 0.0, 1.0)) : 0.0f;
}
