#pragma once

#include "sim/SimulationEventCallback.h"

#include <LinearMath/btVector3.h>

#include <utility>
#include <vector>

class btCollisionObject;
class btCollisionWorld;
class StateReader;
class StateWriter;

// Tells which dynamic bodies overlap which trigger volumes, step by step. After each step it
// tests the exact shapes on the step's final poses and reports what changed since the step
// before: a new overlap as touch found, a vanished one as touch lost.
class TriggerMonitor {
public:
    struct Trigger {
        const TriggerVolume* handle;
        const btCollisionObject* object;
    };
    struct Body {
        const RigidBody* handle;
        const btCollisionObject* object;
    };

    // Reports come ordered by the position in these lists: trigger first, then body.
    TriggerMonitor(std::vector<Trigger> triggers, std::vector<Body> bodies);

    // Compares the current overlaps with those of the last call; the first call compares
    // with none. The changes stay valid until the next call.
    const std::vector<TriggerPair>& update(btCollisionWorld& world);

    // The overlaps of the last update: what the next one compares with.
    void save(StateWriter& out) const;
    void load(StateReader& in);

private:
    using Overlap = std::pair<size_t, size_t>; // trigger index, body index

    std::vector<Trigger> triggers;
    std::vector<Body> bodies;
    std::vector<Overlap> overlaps; // sorted
    // Kept between calls, so that a step allocates nothing.
    std::vector<Overlap> current;
    std::vector<TriggerPair> changes;
    struct Bounds {
        btVector3 min, max;
    };
    std::vector<Bounds> triggerBounds; // where the volumes stand: they never move
    std::vector<Bounds> bodyBounds;    // this step's
};
