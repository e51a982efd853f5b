#pragma once

#include "framework/Pose.h"
#include "physics/RigidBody.h"
#include "physics/TriggerVolume.h"

#include <string>

// The match's one physics world: the arena, six trigger volumes, two cars and the ball.
// Created by Korvale::createPhysicsWorld; the handles below are valid from then until
// releasePhysicsWorld and null otherwise.
extern RigidBody* ballBody;
extern RigidBody* blueCarBody; // car 1, defends the goal at -z
extern RigidBody* redCarBody;  // car 2, defends the goal at +z
extern TriggerVolume* redGoalTrigger;  // inside the goal at +z: the ball here scores for blue
extern TriggerVolume* blueGoalTrigger; // inside the goal at -z: the ball here scores for red
extern TriggerVolume* pickupTriggers[4]; // P0 (60, 0, 100), P1 (60, 0, -100), P2 (-60, 0, 100), P3 (-60, 0, -100)

// Where the world creates the bodies, and where a goal puts them back.
extern const Pose ballKickoffPose;    // (0, 10, 0)
extern const Pose blueCarKickoffPose; // (0, 6, -100), facing +z
extern const Pose redCarKickoffPose;  // (0, 6, 100), turned by pi about +y: facing -z

// Advances the world by one fixed step of 1/60 s. Returns when the step is done and its
// trigger reports have reached the receiver. Does nothing without a world.
void stepPhysicsWorld();

// Writes the capture file, releases every body and the world, and prints
// "SnippetHelloWorld done." on its own line. Does nothing without a world. A world can be
// created again afterwards.
void releasePhysicsWorld();

// Where releasePhysicsWorld writes the world's snapshot (a .bullet file of the engine's
// own format); "capture.bullet" until set, an empty path writes nothing.
void setPhysicsCaptureFile(const std::string& path);
