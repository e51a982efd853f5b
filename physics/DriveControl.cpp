/*
 * Turns both players' held keys into car pushes for the coming physics step. Steering torques and
 * jumps are applied as impulses while each car is handled. The driving accelerations are collected
 * first and applied afterwards, and only to a car whose jump lock is off. Boost, jump lock and
 * jump time live in gameState, which this control shares with whatever releases the lock.
 */
#include "physics/DriveControl.h"

#include "framework/Clock.h"
#include "framework/Keyboard.h"
#include "physics/GameState.h"
#include "physics/PhysicsWorld.h"

#include <GLFW/glfw3.h>
#include <glm/gtc/quaternion.hpp>

namespace {

struct CarKeyMap {
    int forward, backward, boost, left, right, jump;
};

constexpr CarKeyMap kBlueCarKeys{GLFW_KEY_W, GLFW_KEY_S, GLFW_KEY_LEFT_SHIFT, GLFW_KEY_A, GLFW_KEY_D, GLFW_KEY_H};
constexpr CarKeyMap kRedCarKeys{GLFW_KEY_UP, GLFW_KEY_DOWN, GLFW_KEY_RIGHT_CONTROL, GLFW_KEY_LEFT, GLFW_KEY_RIGHT,
                                GLFW_KEY_RIGHT_SHIFT};

struct CarKeys {
    bool forward, backward, boost, left, right, jump;
};

CarKeys readKeys(const CarKeyMap& map)
{
    return {isKeyHeld(map.forward), isKeyHeld(map.backward), isKeyHeld(map.boost),
            isKeyHeld(map.left),    isKeyHeld(map.right),    isKeyHeld(map.jump)};
}

// The car's own axes in world space, from its current orientation.
struct CarAxes {
    glm::vec3 forward, left, right;
};

CarAxes axesOf(const RigidBody& body)
{
    const glm::quat q = body.getGlobalPose().q;
    // Local +z is the nose and +x the left side, so the right axis is the left one negated.
    return {q * glm::vec3(0, 0, 1), q * glm::vec3(1, 0, 0), q * glm::vec3(-1, 0, 0)};
}

// Steering and jumping act at once; the returned driving acceleration is applied after both
// players' keys have been read.
glm::vec3 steerCar(int car, RigidBody& body, const CarAxes& axes, const CarKeys& keys)
{
    glm::vec3 drive(0.0f);
    // Forward and backward held together cancel to zero drive. Boost then replaces whatever drive
    // was built, even a backward one.
    if (keys.forward)
        drive = kDriveAcceleration * axes.forward;
    if (keys.backward)
        drive -= kDriveAcceleration * axes.forward;
    if (keys.boost && gameState.boost[car] > kBoostThreshold && !gameState.jumpActive[car]) {
        drive = kBoostAcceleration * axes.forward;
        // From the starting store of 33 at 0.5 per step, boost lasts 66 steps before the store
        // drops below the threshold.
        gameState.boost[car] = static_cast<float>(gameState.boost[car] - kBoostCost);
    }
    // Holding left and right together cancels both torques and, with forward held, both side
    // accelerations.
    if (keys.left) {
        body.addTorque(glm::vec3(0.0f, kSteeringImpulse, 0.0f), ForceMode::Impulse);
        if (keys.forward)
            drive += kSideAcceleration * axes.left;
    }
    if (keys.right) {
        body.addTorque(glm::vec3(0.0f, -kSteeringImpulse, 0.0f), ForceMode::Impulse);
        if (keys.forward)
            drive += kSideAcceleration * axes.right;
    }
    // The lock set here blocks boost, further jumps and driving until something else clears
    // jumpActive.
    if (keys.jump && !gameState.jumpActive[car]) {
        gameState.jumpTime[car] = clockNow();
        body.addForce(glm::vec3(0.0f, kJumpImpulse, 0.0f), ForceMode::Impulse);
        gameState.jumpActive[car] = true;
    }
    return drive;
}

}

void driveCars()
{
    if (gameState.kickoffActive || !blueCarBody || !redCarBody)
        return;

    const CarAxes blueAxes = axesOf(*blueCarBody);
    const CarAxes redAxes = axesOf(*redCarBody);
    const glm::vec3 blueDrive = steerCar(0, *blueCarBody, blueAxes, readKeys(kBlueCarKeys));
    const glm::vec3 redDrive = steerCar(1, *redCarBody, redAxes, readKeys(kRedCarKeys));

    // Also a zero push every step: it keeps the body awake, as the game was tuned with.
    if (!gameState.jumpActive[0])
        blueCarBody->addForce(blueDrive, ForceMode::Acceleration);
    // While a car's jump lock is on it gets no drive, though its steering torque from steerCar has
    // already been applied.
    if (!gameState.jumpActive[1])
        redCarBody->addForce(redDrive, ForceMode::Acceleration);
}
