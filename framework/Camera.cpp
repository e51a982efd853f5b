#include "framework/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

Camera* currentCamera = nullptr;

namespace {
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

FrustumPlane makePlane(const glm::vec3& normal, const glm::vec3& point)
{
    return FrustumPlane{normal, point, -glm::dot(normal, point)};
}
}

bool RoomBox::contains(const glm::vec3& p) const
{
    return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max));
}

std::vector<RoomBox> stadiumRoom(float margin)
{
    const glm::vec3 inset(margin);
    // The goals reach into the stadium box, so that the way through a goal mouth stays inside.
    return {
        {glm::vec3(-75.0f, 0.0f, -125.0f) + inset, glm::vec3(75.0f, 150.0f, 125.0f) - inset},
        {glm::vec3(-12.0f, 0.0f, 120.0f) + inset, glm::vec3(12.0f, 16.0f, 137.0f) - inset},
        {glm::vec3(-12.0f, 0.0f, -137.0f) + inset, glm::vec3(12.0f, 16.0f, -120.0f) - inset},
    };
}

namespace {
// The part [t0, t1] of pivot + t * (eye - pivot), t in 0..1, that lies in the box; t0 > t1 when none.
glm::vec2 segmentInBox(const RoomBox& box, const glm::vec3& pivot, const glm::vec3& eye)
{
    const glm::vec3 d = eye - pivot;
    float t0 = 0.0f, t1 = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-12f) {
            if (pivot[axis] < box.min[axis] || pivot[axis] > box.max[axis])
                return glm::vec2(1.0f, 0.0f);
            continue;
        }
        float enter = (box.min[axis] - pivot[axis]) / d[axis];
        float leave = (box.max[axis] - pivot[axis]) / d[axis];
        if (enter > leave)
            std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
    }
    return glm::vec2(t0, t1);
}
}

glm::vec3 keepInsideRoom(const std::vector<RoomBox>& room, const glm::vec3& pivot, const glm::vec3& eye)
{
    if (room.empty())
        return eye;
    glm::vec3 start = pivot;
    if (std::none_of(room.begin(), room.end(), [&](const RoomBox& box) { return box.contains(pivot); }))
        start = glm::clamp(pivot, room.front().min, room.front().max);

    // Walk from the start: each box entered where the walk has got to carries it on.
    float reached = 0.0f;
    for (size_t pass = 0; pass < room.size(); ++pass) {
        for (const RoomBox& box : room) {
            const glm::vec2 span = segmentInBox(box, start, eye);
            if (span.x <= reached && span.y > reached)
                reached = span.y;
        }
    }
    return start + (eye - start) * reached;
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
        eye = keepInsideRoom(room, p, p + dir * distance + glm::vec3(0.0f, kEyeHeight, 0.0f));
        viewMatrix = glm::lookAt(eye, target, kUp);
        lookPoint = target + (target - eye) * kLookAhead;
    } else {
        eye = keepInsideRoom(room, p, p - forward * distance + glm::vec3(0.0f, kEyeHeight, 0.0f));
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
