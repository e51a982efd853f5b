/*
 * Keeps a side-line camera eye and a look point that both ease toward the ball once per tick, then
 * loads them into a framework Camera. reset snaps both to the ball and should come first, since
 * otherwise the eye starts at z = 0 and the look point at the origin.
 */
#include "app/view/BroadcastCamera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace {
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

float alongSide(float ballZ)
{
    return std::clamp(ballZ, -BroadcastCamera::kEndZ, BroadcastCamera::kEndZ);
}
}

void BroadcastCamera::reset(const glm::vec3& ball)
{
    z = alongSide(ball.z);
    look = ball;
}

void BroadcastCamera::follow(const glm::vec3& ball)
{
    // The look point closes 12 % of its gap each tick and the eye 6 %, so the view turns faster
    // than the eye slides; a ball at z = 120 is clamped to 90, so from z = 0 the first step is
    // 5.4.
    z += (alongSide(ball.z) - z) * kEase;
    look += (ball - look) * (2.0f * kEase);
}

glm::vec3 BroadcastCamera::eye() const
{
    // The centre spot is in the stadium's box alone, so the eye is kept to that box.
    static const std::vector<RoomBox> room = stadiumRoom(Camera::kWallMargin);
    return keepInsideRoom(room, glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(kSideX, kHeight, z));
}

void BroadcastCamera::aim(Camera& camera) const
{
    const glm::vec3 from = eye();
    camera.viewMatrix = glm::lookAt(from, look, kUp);
    camera.position = from;
    camera.updateFrustum(from, look, kUp);
    camera.viewProjectionMatrix = camera.projectionMatrix * camera.viewMatrix;
}
