#include "app/view/BroadcastCamera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace {
constexpr float kDegree = 0.017453292f;
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);
}

BroadcastCamera::BroadcastCamera() : view(std::make_unique<Camera>(glm::mat4(1.0f)))
{
    view->room.clear(); // its eye is placed by hand, well inside the stadium
    aim();
}

void BroadcastCamera::resize(int width, int height, float nearDistance, float farDistance)
{
    const float fovY = kFovDegrees * kDegree;
    const float aspect = static_cast<float>(std::max(1, width)) / static_cast<float>(std::max(1, height));
    view->projectionMatrix = glm::perspective(fovY, aspect, nearDistance, farDistance);
    view->setFrustumInternals(fovY, aspect, nearDistance, farDistance);
    aim();
}

void BroadcastCamera::cutTo(const glm::vec3& ball)
{
    // The camera follows the ball along the pitch, not up into the air after a bounce.
    target = glm::vec3(ball.x * 0.5f, 0.0f, ball.z);
    aim();
}

void BroadcastCamera::follow(const glm::vec3& ball, double seconds)
{
    const glm::vec3 wanted(ball.x * 0.5f, 0.0f, ball.z);
    const float share = 1.0f - std::exp(-static_cast<float>(seconds) / kGlideSeconds);
    target += (wanted - target) * share;
    aim();
}

void BroadcastCamera::aim()
{
    const glm::vec3 eye(kEyeX, kEyeHeight, target.z * kFollowZ);
    view->position = eye;
    view->viewMatrix = glm::lookAt(eye, target, kUp);
    view->updateFrustum(eye, target, kUp);
    view->viewProjectionMatrix = view->projectionMatrix * view->viewMatrix;
}
