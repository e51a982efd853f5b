#pragma once

// The driving control's tuning, all per fixed physics step of 1/60 s. Accelerations act
// along the car's own axes from its current orientation, whether it touches the floor or not.
constexpr float kDriveAcceleration = 40.0f;  // units/s^2 along the forward axis, forward or backward key
constexpr float kBoostAcceleration = 70.0f;  // units/s^2 forward, replaces the drive acceleration
constexpr float kSideAcceleration = 40.0f;   // units/s^2 towards the steering side, forward key held only
constexpr float kSteeringImpulse = 7000.0f;  // mass * units^2/s about world +y (left) or -y (right), per held step
constexpr float kJumpImpulse = 30000.0f;     // mass * units/s straight up: about 20.8 units/s for a car
constexpr float kBoostThreshold = 0.1f;      // boost store units; boost works only above it
constexpr double kBoostCost = 0.5;           // boost store units per boosted step: 100 lasts 200 steps
constexpr double kJumpLockSeconds = 2.5;     // after jumpTime; the main loop releases the lock

// Reads both players' held keys and pushes the two cars for the coming step. Does nothing
// during a kick-off. Call once per fixed step, before stepPhysicsWorld.
void driveCars();
