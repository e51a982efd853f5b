#pragma once

#include "pose/Pose.h"

#include <glm/glm.hpp>

#include <vector>

struct FrustumPlane {
    glm::vec3 normal{0.0f}; // unit length, pointing into the view volume
    glm::vec3 point{0.0f};
    float d = 0.0f;         // signed distance of x: dot(normal, x) + d
};

enum class FrustumTest { Outside = 0, Intersect = 1, Inside = 2 };

// An axis-aligned box of world space, corners inclusive.
struct RoomBox {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    bool contains(const glm::vec3& p) const;
};

// Where a follow camera's eye may be: the stadium (x -75..75, y 0..150, z -125..125) and the two
// goals behind its end walls (|x| < 12, y < 16, |z| 125..137), each shrunk by `margin` so that
// the near plane never reaches a wall, the floor or the roof. Outside them a wall would be seen
// from behind, and back-face culling would hide it.
std::vector<RoomBox> stadiumRoom(float margin);

// The nearest point to `eye` in the room: it slides along a wall or the roof rather than moving
// towards the car. Only the boxes that hold `pivot` (the car) are searched when there are any,
// so an eye never passes through an end wall into a goal the car is not in.
glm::vec3 keepInsideRoom(const std::vector<RoomBox>& room, const glm::vec3& pivot, const glm::vec3& eye);

// Whether `point` is within a car's box grown by `clearance` on every side.
bool insideCarBox(const Pose& car, float clearance, const glm::vec3& point);

// A player's follow camera: behind and above the car, looking past it at the ball
// (ball view) or straight along it (car view), with a frustum for sphere culling.
class Camera {
public:
    enum Plane { Top, Bottom, Left, Right, Near, Far };

    static constexpr float kEyeHeight = 3.0f;     // units added to the eye's y
    static constexpr float kLookAhead = 200.0f;   // look point distance factor
    static constexpr float kWallMargin = 1.0f;    // units the eye keeps from walls, floor and roof
    static constexpr float kCarClearance = 0.5f;  // units the eye keeps from any car's box
    static constexpr float kCarInViewShare = 0.8f; // of the half field of view: a moved eye keeps its car this close to the middle

    explicit Camera(glm::mat4 projection);

    void setFrustumInternals(float fovYRadians, float aspectRatio, float nearDistance, float farDistance);
    // Only the ball's x and z matter: the camera never tilts up after a bouncing ball. An eye
    // that would leave `room` slides along the walls into it and rises by the distance it lost;
    // it stays out of its own car's box and those of `otherCars`; and an eye moved so keeps
    // its car in view by turning towards it.
    void update(const glm::vec3& ballPosition, const Pose& carPose, const std::vector<Pose>& otherCars = {});
    void updateFrustum(const glm::vec3& eye, const glm::vec3& lookPoint, const glm::vec3& up);
    FrustumTest sphereInFrustum(const glm::vec3& center, float radius) const;
    // Where the eye goes instead of `wanted`: inside the room and outside every car's box.
    glm::vec3 placeEye(const glm::vec3& wanted, const Pose& carPose, const std::vector<Pose>& otherCars) const;
    // The look point turned towards the car until the car sits well inside the view.
    glm::vec3 keepCarInView(const glm::vec3& eye, const glm::vec3& lookAtPoint, const glm::vec3& car) const;

    bool followBall = true;
    glm::mat4 viewMatrix{0.0f};
    glm::mat4 viewProjectionMatrix{1.0f};
    glm::mat4 projectionMatrix;
    glm::vec3 position{0.0f};
    float distance = 12.0f;
    bool cullingEnabled = false;
    std::vector<RoomBox> room = stadiumRoom(kWallMargin); // empty: the eye goes anywhere
    FrustumPlane planes[6];
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    float aspect = 0.0f;
    float fovY = 0.0f;
    float tang = 0.0f;
    float nw = 0.0f, nh = 0.0f;
    float fw = 0.0f, fh = 0.0f;
};

// The camera of the view being drawn; Geometry::draw culls against it.
extern Camera* currentCamera;
