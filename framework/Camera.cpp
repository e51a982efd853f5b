#include "framework/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

Camera* currentCamera = nullptr;

namespace {
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

FrustumPlane makePlane(const glm::vec3& normal, const glm::vec3& point)
{
    return FrustumPlane{normal, point, -glm::dot(normal, point)};
}
}

Camera::Camera(glm::mat4 projection)
    : projectionMatrix(projection)
{
}

void Camera::setFrustumInternals(float fovYRadians, float aspectRatio, float nearDist, float farDist)
{
    fovY = fovYRadians;
    aspect = aspectRatio;
    nearDistance = nearDist;
    farDistance = farDist;
    tang = std::tan(fovY * 0.5f);
    nh = nearDistance * tang;
    nw = nh * aspect;
    fh = farDistance * tang;
    fw = fh * aspect;
}

void Camera::update(const glm::vec3& ballPosition, const Pose& carPose)
{
    const glm::quat& q = carPose.q;
    const glm::vec3& p = carPose.p;
    glm::vec3 forward(2.0f * (q.w * q.y + q.x * q.z),
                      2.0f * (q.y * q.z - q.w * q.x),
                      1.0f - 2.0f * (q.x * q.x + q.y * q.y));

    glm::vec3 eye;
    glm::vec3 lookPoint;
    if (followBall) {
        glm::vec3 target(ballPosition.x, 0.0f, ballPosition.z);
        glm::vec3 dir = glm::normalize(p - target);
        eye = p + dir * distance + glm::vec3(0.0f, kEyeHeight, 0.0f);
        viewMatrix = glm::lookAt(eye, target, kUp);
        lookPoint = target + (target - eye) * kLookAhead;
    } else {
        eye = p - forward * distance + glm::vec3(0.0f, kEyeHeight, 0.0f);
        glm::vec3 centre = eye + forward * kLookAhead;
        viewMatrix = glm::lookAt(eye, centre, kUp);
        lookPoint = centre;
    }
    position = eye;
    updateFrustum(eye, lookPoint, kUp);
    viewProjectionMatrix = projectionMatrix * viewMatrix;
}

void Camera::updateFrustum(const glm::vec3& eye, const glm::vec3& lookPoint, const glm::vec3& up)
{
    glm::vec3 Z = glm::normalize(eye - lookPoint);
    glm::vec3 X = glm::normalize(glm::cross(up, Z));
    glm::vec3 Y = glm::cross(Z, X);

    glm::vec3 nc = eye - Z * nearDistance;
    glm::vec3 fc = eye - Z * farDistance;

    planes[Near] = makePlane(-Z, nc);
    planes[Far] = makePlane(Z, fc);

    // Each side plane holds the eye and one edge of the near rectangle; the cross product
    // order makes every normal point into the volume.
    glm::vec3 topPoint = nc + Y * nh;
    glm::vec3 bottomPoint = nc - Y * nh;
    glm::vec3 leftPoint = nc - X * nw;
    glm::vec3 rightPoint = nc + X * nw;
    planes[Top] = makePlane(glm::normalize(glm::cross(glm::normalize(topPoint - eye), X)), topPoint);
    planes[Bottom] = makePlane(glm::normalize(glm::cross(X, glm::normalize(bottomPoint - eye))), bottomPoint);
    planes[Left] = makePlane(glm::normalize(glm::cross(glm::normalize(leftPoint - eye), Y)), leftPoint);
    planes[Right] = makePlane(glm::normalize(glm::cross(Y, glm::normalize(rightPoint - eye))), rightPoint);
}

FrustumTest Camera::sphereInFrustum(const glm::vec3& center, float radius) const
{
    FrustumTest result = FrustumTest::Inside;
    for (const FrustumPlane& plane : planes) {
        float dist = glm::dot(plane.normal, center) + plane.d;
        if (dist < -radius)
            return FrustumTest::Outside;
        if (dist < radius)
            result = FrustumTest::Intersect;
    }
    return result;
}
