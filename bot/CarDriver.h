#pragma once

#include "bot/PitchView.h"
#include "sim/Controls.h"

#include <glm/glm.hpp>

// Where the car should go and how.
struct DriveOrder {
    glm::vec2 target{0.0f};
    bool hitHard = false;       // lined up for a shot: boost whenever the nose points at the target
    float headingOffset = 0.0f; // rad: a deliberate error in the heading it steers for
    float wantedSpeed = 0.0f;   // units/s towards the target at most (0: as fast as it goes)
};

// The steering that turns the car towards a heading: it asks for a turn rate in proportion to
// the heading error and gives the steering that changes the car's turn rate to it this tick.
float steerTowards(const SeenBody& me, float yaw);

// The controls that take the car to a point, as fast as it goes: the heading leans against
// sideways drift (the car slides like a box, it has no wheels to grip), the throttle eases while
// the car turns round, a point close behind is reached in reverse, the car coasts or brakes
// when it would come too early, and boost is used when the car is lined up with a far target.
CarControls driveTowards(const SeenBody& me, float boost, const DriveOrder& order);
