/*
 * Keeps the match's single PhysicsScene in a file-local owner and mirrors its bodies and triggers
 * into process-wide handles. Every change of scene nulls the handles first and fills them only
 * once the new scene is built, so they never point into a destroyed scene. Stepping and releasing
 * do nothing without a scene.
 */
#include "physics/PhysicsWorld.h"

#include "physics/PhysicsScene.h"

#include <cmath>
#include <iostream>
#include <memory>

RigidBody* ballBody = nullptr;
RigidBody* blueCarBody = nullptr;
RigidBody* redCarBody = nullptr;
TriggerVolume* redGoalTrigger = nullptr;
TriggerVolume* blueGoalTrigger = nullptr;
TriggerVolume* pickupTriggers[4] = {nullptr, nullptr, nullptr, nullptr};

namespace {

Pose kickoffPose(const glm::vec3& position, const glm::quat& rotation)
{
    Pose pose;
    pose.q = rotation;
    pose.p = position;
    return pose;
}

// Half a turn about +y, as single-precision sine and cosine of pi/2 give it (w is not quite 0).
const float kHalfTurn = 3.14159265f;

std::unique_ptr<PhysicsScene> scene;
std::string captureFile = "capture.bullet";

// A null scene clears every handle.
void setHandles(PhysicsScene* from)
{
    ballBody = from ? from->ball : nullptr;
    blueCarBody = from ? from->blueCar : nullptr;
    redCarBody = from ? from->redCar : nullptr;
    redGoalTrigger = from ? from->redGoal : nullptr;
    blueGoalTrigger = from ? from->blueGoal : nullptr;
    for (int k = 0; k < 4; ++k)
        pickupTriggers[k] = from ? from->pickups[k] : nullptr;
}

}

const Pose ballKickoffPose = kickoffPose({0.0f, 10.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
const Pose blueCarKickoffPose = kickoffPose({0.0f, 6.0f, -100.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
const Pose redCarKickoffPose = kickoffPose({0.0f, 6.0f, 100.0f},
                                           glm::quat(std::cos(kHalfTurn / 2), 0.0f, std::sin(kHalfTurn / 2), 0.0f));

void createPhysicsWorldFor(SimulationEventCallback& receiver)
{
    setHandles(nullptr);
    // The old scene is destroyed before the new one is built, so two worlds never exist together.
    scene.reset();
    scene = std::make_unique<PhysicsScene>(receiver);
    setHandles(scene.get());
}

void stepPhysicsWorld()
{
    if (scene)
        scene->step();
}

void releasePhysicsWorld()
{
    if (!scene)
        return;
    // A failed capture is only reported; the world is released regardless.
    if (!captureFile.empty() && !scene->writeCapture(captureFile))
        std::cout << "Could not write the physics capture file '" << captureFile << "'" << std::endl;
    setHandles(nullptr);
    scene.reset();
    std::cout << "SnippetHelloWorld done." << std::endl;
}

void setPhysicsCaptureFile(const std::string& path)
{
    // Takes effect at the next release.
    captureFile = path;
}
