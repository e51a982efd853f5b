#include "sim/DriveControl.h"

#include "sim/GameState.h"
#include "sim/RigidBody.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace {

// The car's own axes in world space, from its current orientation.
struct CarAxes {
    glm::vec3 forward, left, right;
};

CarAxes axesOf(const RigidBody& body)
{
    const glm::quat q = body.getGlobalPose().q;
    return {q * glm::vec3(0, 0, 1), q * glm::vec3(1, 0, 0), q * glm::vec3(-1, 0, 0)};
}

MatchEvent carEvent(EventType type, int car, const RigidBody& body)
{
    MatchEvent event;
    event.type = type;
    event.car = car;
    event.position = body.getGlobalPose().p;
    return event;
}

// Steering and jumping act at once; the returned driving acceleration is applied after both
// players' controls have been read.
glm::vec3 steerCar(GameState& state, int64_t tick, int car, RigidBody& body, const CarControls& controls,
                   std::vector<MatchEvent>& events)
{
    const CarAxes axes = axesOf(body);
    glm::vec3 drive = kDriveAcceleration * controls.throttle * axes.forward;
    if (controls.boost && state.boost[car] > kBoostThreshold && !state.jumpActive[car]) {
        drive = kBoostAcceleration * axes.forward;
        state.boost[car] = static_cast<float>(state.boost[car] - kBoostCost);
        events.push_back(carEvent(EventType::Boost, car, body));
    }
    if (controls.steer != 0.0f) {
        body.addTorque(glm::vec3(0.0f, -kSteeringImpulse * controls.steer, 0.0f), ForceMode::Impulse);
        if (controls.throttle > 0.0f)
            drive += kSideAcceleration * std::fabs(controls.steer) * (controls.steer < 0.0f ? axes.left : axes.right);
    }
    if (controls.jump && !state.jumpActive[car]) {
        state.jumpTick[car] = tick;
        body.addForce(glm::vec3(0.0f, kJumpImpulse, 0.0f), ForceMode::Impulse);
        state.jumpActive[car] = true;
        events.push_back(carEvent(EventType::Jump, car, body));
    }
    return drive;
}

}

void driveCars(GameState& state, int64_t tick, RigidBody& blueCar, RigidBody& redCar, const CarControls& blue,
               const CarControls& red, std::vector<MatchEvent>& events)
{
    if (state.kickoffActive)
        return;

    const glm::vec3 blueDrive = steerCar(state, tick, 0, blueCar, blue, events);
    const glm::vec3 redDrive = steerCar(state, tick, 1, redCar, red, events);

    // Also a zero push every step: it keeps the body awake, as the game was tuned with.
    if (!state.jumpActive[0])
        blueCar.addForce(blueDrive, ForceMode::Acceleration);
    if (!state.jumpActive[1])
        redCar.addForce(redDrive, ForceMode::Acceleration);
}
