#pragma once

#include "physics/SimulationEventCallback.h"

// The game's receiver of physics events: turns trigger reports into goals and pick-ups in
// gameState. It also builds the world, so that it is the world's receiver. It must outlive
// the world it created.
class Korvale : public SimulationEventCallback {
public:
    // Builds the arena, its trigger volumes, the cars and the ball at their kick-off poses
    // and sets the process-wide handles. A world that already exists is dropped first,
    // without a capture and without the release line.
    void createPhysicsWorld();

    void onConstraintBreak(const ConstraintInfo* constraints, uint32_t count) override;
    void onWake(const RigidBody* const* bodies, uint32_t count) override;
    void onSleep(const RigidBody* const* bodies, uint32_t count) override;
    void onContact(const ContactPairHeader& header, const ContactPair* pairs, uint32_t count) override;
    void onTrigger(const TriggerPair* pairs, uint32_t count) override;
    void onAdvance(const RigidBody* const* bodies, const Pose* poses, uint32_t count) override;
};
