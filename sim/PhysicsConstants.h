#pragma once

#include "arena/Arena.h"

#include <glm/glm.hpp>

// Tuning of the physics world in one place. Lengths in world units (+y up, the floor top at
// y = 0.5, the field x = -75..75, z = -137..137, the ceiling at y = 150), masses in the
// engine's mass unit, times in seconds.

constexpr float kPhysicsStep = arena::kTickSecondsFloat; // s per fixed step
constexpr float kGravity = -15.81f;          // units/s^2 along y

// Materials: one friction coefficient per body (the dynamic one); pairs combine friction
// and restitution by their average.
struct SurfaceMaterial {
    float friction;
    float restitution;
};
constexpr SurfaceMaterial kArenaMaterial{0.5f, 0.6f};
constexpr SurfaceMaterial kCarMaterial{0.6f, 0.001f};
constexpr SurfaceMaterial kBallMaterial{0.7f, 0.8f};

// Contacts approaching slower than this do not bounce, so a resting ball comes to rest.
constexpr float kBounceThreshold = 2.0f; // units/s

// Sweeps of the contact solver a step. The four corners of a box landing flat share the
// impulse evenly only after enough of them: with Bullet's 10 a car dropped at its kick-off
// spot rocks on landing and walks off it by a sixth of a unit. Every other step (rolling,
// driving, flying, a sphere's single point) is settled by Bullet's 10, so the landing count
// is spent only where a moving box touches something it closes on faster than kLandingSpeed.
constexpr int kSolverIterations = 10;
constexpr int kLandingSolverIterations = 30;
constexpr float kLandingSpeed = 1.0f; // units/s

// Planes (nx, ny, nz, d): the free side is n.x + d > 0.
constexpr glm::vec4 kArenaPlanes[5] = {
    {1.0f, 0.0f, 0.0f, arena::kSideWallX},   // side wall x = -75
    {0.0f, -1.0f, 0.0f, arena::kCeilingY},   // ceiling y = 150
    {-1.0f, 0.0f, 0.0f, arena::kSideWallX},  // side wall x = +75
    {0.0f, 0.0f, 1.0f, arena::kEndWallZ},    // end wall z = -137, blue end
    {0.0f, 0.0f, -1.0f, arena::kEndWallZ},   // end wall z = +137, red end
};

// Goal frames: boxes 12 units in front of the end walls that leave each goal mouth open for
// |x| < 12 and y < 17, 12 units deep.
struct StaticBox {
    glm::vec3 centre;
    glm::vec3 halfExtents;
};
namespace goalframe {
constexpr float kPostCentreX = (arena::kSideWallX + arena::kGoalHalfWidth) / 2.0f;     // 43.5
constexpr glm::vec3 kPostHalf{(arena::kSideWallX - arena::kGoalHalfWidth) / 2.0f,      // 31.5
                              arena::kCeilingY / 2.0f, arena::kGoalDepth};             // 75, 12
constexpr float kLintelCentreY = (arena::kGoalMouthHeight + arena::kCeilingY) / 2.0f;  // 83.5
constexpr glm::vec3 kLintelHalf{arena::kGoalHalfWidth, (arena::kCeilingY - arena::kGoalMouthHeight) / 2.0f,
                                arena::kGoalDepth};                                    // 12, 66.5, 12
constexpr float kZ = arena::kEndWallZ;
}
constexpr StaticBox kGoalFrames[6] = {
    {{-goalframe::kPostCentreX, 0.0f, goalframe::kZ}, goalframe::kPostHalf},   // red end, post block -x
    {{goalframe::kPostCentreX, 0.0f, goalframe::kZ}, goalframe::kPostHalf},    // red end, post block +x
    {{-goalframe::kPostCentreX, 0.0f, -goalframe::kZ}, goalframe::kPostHalf},  // blue end, post block -x
    {{goalframe::kPostCentreX, 0.0f, -goalframe::kZ}, goalframe::kPostHalf},   // blue end, post block +x
    {{0.0f, goalframe::kLintelCentreY, -goalframe::kZ}, goalframe::kLintelHalf}, // blue end, lintel
    {{0.0f, goalframe::kLintelCentreY, goalframe::kZ}, goalframe::kLintelHalf},  // red end, lintel
};
constexpr StaticBox kFloor{{0.0f, arena::kFloorY - 1.0f, 0.0f}, {150.0f, 1.0f, 250.0f}}; // top at y = 0.5

// Trigger volumes. A goal volume starts 4.5 behind the goal line, so the ball's surface
// reaches it when its centre crosses |z| = 125.
constexpr glm::vec3 kGoalTriggerHalfExtents{arena::kGoalHalfWidth, arena::kGoalMouthHeight / 2.0f, arena::kGoalDepth};
constexpr float kGoalTriggerZ = arena::kGoalLineZ + arena::kBallRadius + kGoalTriggerHalfExtents.z; // 141.5
constexpr glm::vec3 kRedGoalTriggerCentre{0.0f, kGoalTriggerHalfExtents.y, kGoalTriggerZ};
constexpr glm::vec3 kBlueGoalTriggerCentre{0.0f, kGoalTriggerHalfExtents.y, -kGoalTriggerZ};
constexpr glm::vec3 kPickupTriggerHalfExtents{2.0f, 4.0f, 2.0f};
static constexpr const glm::vec3 (&kPickupCentres)[4] = arena::kBottleSpots;

// Cars: a 3 x 3 x 4 box (forward +z) of density 40.
constexpr glm::vec3 kCarHalfExtents = arena::kCarHalfExtents;
constexpr float kCarMass = 1440.0f;
constexpr glm::vec3 kCarInertia{3000.0f, 3000.0f, 2160.0f}; // about the box's own axes
constexpr float kCarLinearDamping = 0.08f;    // 1/s
constexpr float kCarAngularDamping = 0.2f;    // 1/s
constexpr float kCarMaxAngularVelocity = 2.4f; // rad/s

// Ball: a sphere whose mass was set to 1 after its inertia was computed for density 1, so
// it spins as heavily as a 381.7 mass ball: 2/5 * (4/3 pi r^3) * r^2.
constexpr float kBallRadius = arena::kBallRadius;
constexpr float kBallMass = 1.0f;
constexpr float kBallInertia =
    0.4f * (4.0f / 3.0f * 3.14159265f * (kBallRadius * kBallRadius * kBallRadius)) * (kBallRadius * kBallRadius); // about 3091.8
constexpr float kBallLinearDamping = 0.0f;
constexpr float kBallAngularDamping = 0.05f;   // 1/s
constexpr float kBallMaxAngularVelocity = 7.0f; // rad/s

// Continuous collision, and bounces at contact. A body moving more than kSweepMotion in a
// step has its own shape swept along the step and stops where it first touches something,
// so a fast body can neither skip through the floor box or the goal frames nor sink into
// them. Surfaces at most kTouchingGap apart touch and bounce; contacts further apart change
// no velocity, so nothing turns back before it arrives.
constexpr float kSweepMotion = 0.05f; // units per step
constexpr float kTouchingGap = 0.02f; // units
