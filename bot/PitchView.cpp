/*
 * Flattens a match to the pitch plane from one car's end. Each body keeps (x, z) and, for red, has
 * it negated, while height and vertical speed stay as they are. yawOf and wrapAngle measure
 * headings from +z towards +x in (-pi, pi].
 */
#include "bot/PitchView.h"

#include "sim/PhysicsConstants.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace {
constexpr float kPi = 3.14159265f;

SeenBody seen(const BodyState& body, float turn)
{
    SeenBody b;
    b.pos = turn * glm::vec2(body.pose.p.x, body.pose.p.z);
    b.height = body.pose.p.y;
    b.vel = turn * glm::vec2(body.linearVelocity.x, body.linearVelocity.z);
    b.verticalSpeed = body.linearVelocity.y;
    const glm::vec3 forward = body.pose.q * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec2 flat = turn * glm::vec2(forward.x, forward.z);
    // A car pointing straight up or down has no heading; keep the last sensible one.
    b.forward = glm::length(flat) > 1e-4f ? glm::normalize(flat) : glm::vec2(0.0f, 1.0f);
    b.yaw = yawOf(b.forward);
    // Negating x and z is a half turn about y, which leaves a spin about y unchanged.
    b.yawRate = body.angularVelocity.y;
    b.upright = (body.pose.q * glm::vec3(0.0f, 1.0f, 0.0f)).y;
    return b;
}
}

float yawOf(const glm::vec2& direction)
{
    return std::atan2(direction.x, direction.y);
}

float wrapAngle(float angle)
{
    // A non-finite angle reads as 0.
    if (!std::isfinite(angle))
        return 0.0f;
    // fmod keeps the sign of its first argument, so a negative result needs 2pi added: -4 gives
    // fmod(-0.858) = -0.858, then 5.425, then 2.283.
    angle = std::fmod(angle + kPi, 2.0f * kPi);
    if (angle < 0.0f)
        angle += 2.0f * kPi;
    return angle - kPi;
}

PitchView pitchViewOf(const MatchView& view, int car)
{
    const float turn = car == 0 ? 1.0f : -1.0f;
    PitchView p;
    p.me = seen(view.cars[car], turn);
    p.opponent = seen(view.cars[1 - car], turn);
    p.ball = seen(view.ball, turn);
    p.boost = view.boost[car];
    for (int k = 0; k < 4; ++k) {
        p.bottleShown[k] = view.bottleShown[k];
        p.bottles[k] = turn * glm::vec2(kPickupCentres[k].x, kPickupCentres[k].z);
    }
    return p;
}
