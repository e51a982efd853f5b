#pragma once

#include "arena/Arena.h"
#include "sim/Controls.h"
#include "sim/MatchEvent.h"

#include <cstdint>
#include <vector>

class RigidBody;
struct GameState;

// The driving control's tuning, all per fixed physics step of 1/60 s. Accelerations act
// along the car's own axes from its current orientation, whether it touches the floor or not.
// A keyboard's full throttle and steering give exactly these figures; analogue controls
// scale the drive, side and steering figures linearly (boost and jump are buttons).
constexpr float kDriveAcceleration = 40.0f;  // units/s^2 along the forward axis, full throttle
constexpr float kBoostAcceleration = 70.0f;  // units/s^2 forward, replaces the drive acceleration
constexpr float kSideAcceleration = 40.0f;   // units/s^2 towards the steering side, while driving forward
constexpr float kSteeringImpulse = 7000.0f;  // mass * units^2/s about world +y (left) or -y (right), per step
constexpr float kJumpImpulse = 30000.0f;     // mass * units/s straight up: about 20.8 units/s for a car
constexpr float kBoostThreshold = 0.1f;      // boost store units; boost works only above it
constexpr double kBoostCost = arena::kBoostPerTick;           // boost store units per boosted step: 100 lasts 200 steps

// Pushes the two cars for the coming step from their controls (already clamped), spending
// boost and starting jumps; reports Jump and Boost events. Does nothing during a kick-off.
void driveCars(GameState& state, int64_t tick, RigidBody& blueCar, RigidBody& redCar, const CarControls& blue,
               const CarControls& red, std::vector<MatchEvent>& events);
