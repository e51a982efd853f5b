/*
 * Places a player's follow camera each frame and tests spheres against its view frustum. update
 * picks a wanted eye behind the car, placeEye clamps it into the room boxes with keepInsideRoom
 * and lifts it out of any car's grown box along waysOut, and keepCarInView then turns the look
 * point so the car stays near the middle of the view. The view matrix, view-projection matrix and
 * frustum planes are all rebuilt at the end of update, so sphereInFrustum answers for the last
 * update. The near-rectangle sizes and fovY come from setFrustumInternals and are zero until it is
 * called.
 */
#include "framework/Camera.h"

#include "arena/Arena.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

// Null until a caller sets it; Geometry::draw skips culling while it is null.
Camera* currentCamera = nullptr;

namespace {
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);

FrustumPlane makePlane(const glm::vec3& normal, const glm::vec3& point)
{
    // With d = -dot(normal, point), dot(normal, x) + d is the signed distance from the plane
    // through point. For example, normal (0,0,1) and point (0,0,5) give d = -5, so x at z = 7 is 2
    // units inside.
    return FrustumPlane{normal, point, -glm::dot(normal, point)};
}
}

bool RoomBox::contains(const glm::vec3& p) const
{
    // Both ends are inclusive, so a point lying on a face counts as inside.
    return glm::all(glm::greaterThanEqual(p, min)) && glm::all(glm::lessThanEqual(p, max));
}

std::vector<RoomBox> stadiumRoom(float margin)
{
    using namespace arena;
    // Each box shrinks by margin on every side: with margin 1, min grows by 1 and max drops by 1
    // on each axis.
    const glm::vec3 inset(margin);
    // The goals reach into the stadium box, so that the way through a goal mouth stays inside.
    constexpr float kGoalReach = 5.0f;
    return {
        {glm::vec3(-kSideWallX, kFloorY, -kGoalLineZ) + inset, glm::vec3(kSideWallX, kCeilingY, kGoalLineZ) - inset},
        {glm::vec3(-kGoalHalfWidth, kFloorY, kGoalLineZ - kGoalReach) + inset,
         glm::vec3(kGoalHalfWidth, kGoalRoofY, kEndWallZ) - inset},
        {glm::vec3(-kGoalHalfWidth, kFloorY, -kEndWallZ) + inset,
         glm::vec3(kGoalHalfWidth, kGoalRoofY, kGoalReach - kGoalLineZ) - inset},
    };
}

glm::vec3 keepInsideRoom(const std::vector<RoomBox>& room, const glm::vec3& pivot, const glm::vec3& eye)
{
    // When the pivot lies in no box, every box is searched.
    const bool pivotInside =
        std::any_of(room.begin(), room.end(), [&](const RoomBox& box) { return box.contains(pivot); });
    glm::vec3 best = eye;
    float bestDistance = -1.0f;
    for (const RoomBox& box : room) {
        if (pivotInside && !box.contains(pivot))
            continue;
        // Clamping gives the nearest point of the box, at distance 0 when the eye is already
        // inside. For example, eye (80,5,0) against a box whose max x is 74 gives (74,5,0), 6
        // units away.
        const glm::vec3 inside = glm::clamp(eye, box.min, box.max);
        const float distance = glm::length(inside - eye);
        // The comparison is strict, so a tie keeps the earlier box. With an empty room the eye is
        // returned unchanged.
        if (bestDistance < 0.0f || distance < bestDistance) {
            best = inside;
            bestDistance = distance;
        }
    }
    return best;
}

bool insideCarBox(const Pose& car, float clearance, const glm::vec3& point)
{
    // The offset is rotated into the car's own frame, so the box test becomes axis-aligned there.
    const glm::vec3 local = glm::inverse(car.q) * (point - car.p);
    // The comparison is strict, so a point exactly on the grown surface counts as outside.
    return glm::all(glm::lessThan(glm::abs(local), arena::kCarHalfExtents + glm::vec3(clearance)));
}

namespace {
constexpr float kPastTheBox = 1e-3f; // units beyond a car's grown box when pushed out of it

bool inRoom(const std::vector<RoomBox>& room, const glm::vec3& p)
{
    // An empty room counts as containing every point.
    return room.empty() || std::any_of(room.begin(), room.end(), [&](const RoomBox& box) { return box.contains(p); });
}

// Ways out of a car's grown box for an eye inside it: straight up first (over the car), then
// out through the box's faces, nearest first.
std::vector<glm::vec3> waysOut(const Pose& car, float clearance, const glm::vec3& eye)
{
    const glm::vec3 half = arena::kCarHalfExtents + glm::vec3(clearance);
    const glm::quat toLocal = glm::inverse(car.q);
    const glm::vec3 local = toLocal * (eye - car.p);
    const glm::vec3 up = toLocal * glm::vec3(0.0f, 1.0f, 0.0f);
    // rise is the distance along world up to the first face of the grown box. For each local axis
    // that up has a component on, it is the parameter at which local + up*t reaches the face up
    // points to. For example, with an upright car, half.y 1 and local.y 0.2, rise is 0.8.
    float rise = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(up[axis]) > 1e-6f)
            rise = std::min(rise, ((up[axis] > 0.0f ? half[axis] : -half[axis]) - local[axis]) / up[axis]);
    }
    std::vector<glm::vec3> ways{eye + glm::vec3(0.0f, rise + kPastTheBox, 0.0f)};
    std::vector<std::pair<float, glm::vec3>> faces;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {1.0f, -1.0f}) {
            // The step runs from the eye to the face on this side, plus a small margin. For
            // example, with half.x 2 and local.x 0.5, the +x step is 1.501 and the -x step is
            // 2.501.
            const float step = half[axis] - side * local[axis] + kPastTheBox;
            glm::vec3 direction(0.0f);
            direction[axis] = side;
            // The local direction is turned back into world space, so the eye moves along the
            // car's own axis.
            faces.emplace_back(step, eye + car.q * direction * step);
        }
    }
    // The sort is stable, so equal steps keep their axis and sign order. The upward way stays
    // first whatever the steps are.
    std::stable_sort(faces.begin(), faces.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& face : faces)
        ways.push_back(face.second);
    return ways;
}

// The angle between two directions, radians.
float angleBetween(const glm::vec3& a, const glm::vec3& b)
{
    // The clamp keeps acos defined when rounding pushes the dot product slightly past ±1.
    return std::acos(glm::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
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
    // The near rectangle's half sizes come from the half angle. For example, a 90° fov and near 1
    // give tang 1 and nh 1, and aspect 2 then gives nw 2.
    tang = std::tan(fovY * 0.5f);
    nh = nearDistance * tang;
    nw = nh * aspect;
    fh = farDistance * tang;
    fw = fh * aspect;
}

void Camera::update(const glm::vec3& ballPosition, const Pose& carPose, const std::vector<Pose>& otherCars)
{
    const glm::quat& q = carPose.q;
    const glm::vec3& p = carPose.p;
    // This is the quaternion's rotation of +z, the car's forward axis.
    glm::vec3 forward(2.0f * (q.w * q.y + q.x * q.z),
                      2.0f * (q.y * q.z - q.w * q.x),
                      1.0f - 2.0f * (q.x * q.x + q.y * q.y));

    glm::vec3 wanted;
    glm::vec3 lookAtPoint; // what the view centres on
    if (followBall) {
        // Zeroing y makes the ball's height ignored.
        glm::vec3 target(ballPosition.x, 0.0f, ballPosition.z);
        glm::vec3 dir = glm::normalize(p - target);
        // The eye goes beyond the car, away from the ball. For example, car at the origin, ball
        // (0,5,10) and distance 12 give wanted (0,3,-12).
        wanted = p + dir * distance + glm::vec3(0.0f, kEyeHeight, 0.0f);
        lookAtPoint = target;
    } else {
        wanted = p - forward * distance + glm::vec3(0.0f, kEyeHeight, 0.0f);
        // The look point lies far along forward, so the car view looks straight ahead.
        lookAtPoint = wanted + forward * kLookAhead;
    }

    const glm::vec3 eye = placeEye(wanted, carPose, otherCars);
    // The view is only adjusted when placeEye moved the eye.
    if (eye != wanted) {
        // In car view the look point is rebuilt from the moved eye, so the heading stays the
        // car's.
        if (!followBall)
            lookAtPoint = eye + forward * kLookAhead;
        lookAtPoint = keepCarInView(eye, lookAtPoint, p);
    }
    viewMatrix = glm::lookAt(eye, lookAtPoint, kUp);
    // In ball view the frustum's look point is pushed far along the view line. The planes use only
    // its direction from the eye.
    const glm::vec3 lookPoint = followBall ? lookAtPoint + (lookAtPoint - eye) * kLookAhead : lookAtPoint;
    position = eye;
    updateFrustum(eye, lookPoint, kUp);
    viewProjectionMatrix = projectionMatrix * viewMatrix;
}

glm::vec3 Camera::placeEye(const glm::vec3& wanted, const Pose& carPose, const std::vector<Pose>& otherCars) const
{
    if (room.empty())
        return wanted;
    const glm::vec3& p = carPose.p;
    glm::vec3 eye = keepInsideRoom(room, p, wanted);
    // Held off by a wall, the eye rises by what it lost: over the car rather than into it.
    const float lost = glm::length(wanted - p) - glm::length(eye - p);
    if (lost > 0.0f)
        eye = keepInsideRoom(room, p, eye + glm::vec3(0.0f, lost, 0.0f));

    // The own car comes first, then the others.
    std::vector<Pose> cars{carPose};
    cars.insert(cars.end(), otherCars.begin(), otherCars.end());
    // A way counts as clear only if it is in the room and outside every car's grown box.
    const auto clear = [&](const glm::vec3& point) {
        return inRoom(room, point) && std::none_of(cars.begin(), cars.end(), [&](const Pose& car) {
                   return insideCarBox(car, kCarClearance, point);
               });
    };
    // The cars are checked in order. When no way out of a car is clear, the eye stays where it is.
    for (const Pose& car : cars) {
        if (!insideCarBox(car, kCarClearance, eye))
            continue;
        // The first clear way is taken, so going up over the car wins over the box faces.
        for (const glm::vec3& way : waysOut(car, kCarClearance, eye)) {
            if (clear(way)) {
                eye = way;
                break;
            }
        }
    }
    return eye;
}

glm::vec3 Camera::keepCarInView(const glm::vec3& eye, const glm::vec3& lookAtPoint, const glm::vec3& car) const
{
    // For example, a 60° fov gives a limit of 0.8 × 30° = 24° between the car and the view line.
    const float limit = kCarInViewShare * fovY * 0.5f;
    if (fovY <= 0.0f || angleBetween(car - eye, lookAtPoint - eye) <= limit)
        return lookAtPoint;
    // Turn towards the car just far enough: the least share of the way from the look point to it.
    float low = 0.0f, high = 1.0f;
    // This bisects the share of the way towards the car. At share 1 the look point is the car and
    // the angle is 0, so high always satisfies the limit. 24 halvings leave an interval near 6e-8.
    for (int i = 0; i < 24; ++i) {
        const float mid = 0.5f * (low + high);
        if (angleBetween(car - eye, lookAtPoint + (car - lookAtPoint) * mid - eye) <= limit)
            high = mid;
        else
            low = mid;
    }
    return lookAtPoint + (car - lookAtPoint) * high;
}

void Camera::updateFrustum(const glm::vec3& eye, const glm::vec3& lookPoint, const glm::vec3& up)
{
    // The camera axes: Z points from the look point back to the eye, X to the right and Y up.
    glm::vec3 Z = glm::normalize(eye - lookPoint);
    glm::vec3 X = glm::normalize(glm::cross(up, Z));
    glm::vec3 Y = glm::cross(Z, X);

    // These are the centres of the near and far rectangles, along the view line.
    glm::vec3 nc = eye - Z * nearDistance;
    glm::vec3 fc = eye - Z * farDistance;

    // The near normal, -Z, faces forward into the volume; the far normal faces back.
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
        // A sphere entirely on the outer side of any one plane is outside; one within radius of a
        // plane straddles it.
        if (dist < -radius)
            return FrustumTest::Outside;
        if (dist < radius)
            result = FrustumTest::Intersect;
    }
    // Inside holds only when the centre is at least radius inside every one of the six planes.
    return result;
}
