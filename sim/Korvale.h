#pragma once

#include "sim/MatchEvent.h"
#include "sim/SimulationEventCallback.h"

#include <cstdint>
#include <vector>

class PhysicsScene;
struct GameState;

// A match's receiver of physics events: turns trigger reports into goals and pick-ups in the
// match's GameState. It reads the match's tick for the bottles' cool-down and reports each
// pick-up as an event of the tick. It must outlive the world it is attached to.
class Korvale : public SimulationEventCallback {
public:
    Korvale(GameState& state, const int64_t& currentTick, std::vector<MatchEvent>& events);

    // The world whose bodies the reports name; until then every report is ignored.
    void attach(const PhysicsScene* scene);

    void onConstraintBreak(const ConstraintInfo* constraints, uint32_t count) override;
    void onWake(const RigidBody* const* bodies, uint32_t count) override;
    void onSleep(const RigidBody* const* bodies, uint32_t count) override;
    void onContact(const ContactPairHeader& header, const ContactPair* pairs, uint32_t count) override;
    void onTrigger(const TriggerPair* pairs, uint32_t count) override;
    void onAdvance(const RigidBody* const* bodies, const Pose* poses, uint32_t count) override;

private:
    int carIndex(const RigidBody* body) const;
    int pickupIndex(const TriggerVolume* trigger) const;

    GameState& state;
    const int64_t& currentTick;
    std::vector<MatchEvent>& events;
    const PhysicsScene* scene = nullptr;
};
