#pragma once

#include "pose/Pose.h"

#include <glm/glm.hpp>

#include <cstdint>

class RigidBody;
class TriggerVolume;

enum class TriggerStatus { TouchFound, TouchLost };

// One change of overlap between a trigger volume and a dynamic body during a step.
struct TriggerPair {
    const TriggerVolume* triggerBody = nullptr;
    const RigidBody* otherBody = nullptr;
    TriggerStatus status = TriggerStatus::TouchFound;
    bool removedShapeTrigger = false; // the trigger's shape left the world during the step
    bool removedShapeOther = false;   // the body's shape left the world during the step
};

// A broken joint. The arena has no joints, so none is ever reported.
struct ConstraintInfo {
    const RigidBody* bodies[2] = {nullptr, nullptr};
};

// Bodies in contact, and their contact points. No pair of the arena asks for contact
// reports, so none is ever reported.
struct ContactPairHeader {
    const RigidBody* bodies[2] = {nullptr, nullptr};
};
struct ContactPair {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    float impulse = 0.0f;
};

// What the physics world tells its match about a step. Called from inside the world's step,
// on the thread that steps it, after the step's poses are final; counts are never 0.
class SimulationEventCallback {
public:
    virtual ~SimulationEventCallback() = default;

    virtual void onConstraintBreak(const ConstraintInfo* constraints, uint32_t count) = 0;
    virtual void onWake(const RigidBody* const* bodies, uint32_t count) = 0;
    virtual void onSleep(const RigidBody* const* bodies, uint32_t count) = 0;
    virtual void onContact(const ContactPairHeader& header, const ContactPair* pairs, uint32_t count) = 0;
    // Pairs in a fixed order: by trigger (P0..P3, red goal, blue goal), then by body
    // (blue car, red car, ball).
    virtual void onTrigger(const TriggerPair* pairs, uint32_t count) = 0;
    virtual void onAdvance(const RigidBody* const* bodies, const Pose* poses, uint32_t count) = 0;
};
