/*
 * Finds which bodies overlap which trigger volumes after each step and reports the differences
 * from the step before. The constructor measures each volume's bounds once. Each update refreshes
 * every body's bounds, then tests each trigger-body pair cheaply by bounds and exactly by contact,
 * which yields a list sorted by trigger, then body. It merges that list with the previous one into
 * touch-found and touch-lost reports. save and load carry the previous list, so a restored match
 * reports the same changes.
 */
#include "sim/TriggerMonitor.h"

#include "sim/StateBytes.h"

#include <btBulletCollisionCommon.h>

namespace {

// Any contact point with the shapes interpenetrating; touching surfaces do not count.
struct PenetrationResult : btCollisionWorld::ContactResultCallback {
    bool found = false;

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override
    {
        // Only a negative distance counts as penetration; a point at exactly zero, where surfaces
        // just touch, leaves found false.
        if (point.getDistance() < 0.0f)
            found = true;
        return 0.0f;
    }
};

// The bounds come from the caller: each body's once a step, the volumes' where they stand.
bool overlapping(btCollisionWorld& world, const btCollisionObject* a, const btVector3& aMin, const btVector3& aMax,
                 const btCollisionObject* b, const btVector3& bMin, const btVector3& bMax)
{
    // The cheap box test skips the exact contact test for pairs whose bounds are apart.
    if (!TestAabbAgainstAabb2(aMin, aMax, bMin, bMax))
        return false;

    // The pair test only reads the objects; Bullet's signature is not const.
    PenetrationResult result;
    world.contactPairTest(const_cast<btCollisionObject*>(a), const_cast<btCollisionObject*>(b), result);
    return result.found;
}

}

TriggerMonitor::TriggerMonitor(std::vector<Trigger> triggers, std::vector<Body> bodies)
    : triggers(std::move(triggers)), bodies(std::move(bodies))
{
    for (const Trigger& trigger : this->triggers) {
        Bounds bounds;
        trigger.object->getCollisionShape()->getAabb(trigger.object->getWorldTransform(), bounds.min, bounds.max);
        triggerBounds.push_back(bounds);
    }
    // Bodies move, so their bounds are only sized here and filled in by each update.
    bodyBounds.resize(this->bodies.size());
}

const std::vector<TriggerPair>& TriggerMonitor::update(btCollisionWorld& world)
{
    for (size_t b = 0; b < bodies.size(); ++b) {
        const btCollisionObject* body = bodies[b].object;
        body->getCollisionShape()->getAabb(body->getWorldTransform(), bodyBounds[b].min, bodyBounds[b].max);
    }
    current.clear();
    for (size_t t = 0; t < triggers.size(); ++t) {
        const Bounds& trigger = triggerBounds[t];
        for (size_t b = 0; b < bodies.size(); ++b)
            if (overlapping(world, triggers[t].object, trigger.min, trigger.max, bodies[b].object, bodyBounds[b].min,
                            bodyBounds[b].max))
                current.emplace_back(t, b); // in sorted order by construction
    }

    changes.clear();
    auto report = [&](const Overlap& overlap, TriggerStatus status) {
        TriggerPair pair;
        pair.triggerBody = triggers[overlap.first].handle;
        pair.otherBody = bodies[overlap.second].handle;
        pair.status = status;
        changes.push_back(pair);
    };

    // Merge the two sorted lists: pairs in only one of them changed.
    size_t before = 0, now = 0;
    while (before < overlaps.size() || now < current.size()) {
        // Pairs compare by trigger index, then by body index, which is the order current was built
        // in. Example: with overlaps [(0,2),(4,0)] and current [(4,0),(5,1)], (0,2) is reported
        // lost, (4,0) is in both and skipped, and (5,1) is reported found.
        if (now == current.size() || (before < overlaps.size() && overlaps[before] < current[now])) {
            report(overlaps[before++], TriggerStatus::TouchLost);
        } else if (before == overlaps.size() || current[now] < overlaps[before]) {
            report(current[now++], TriggerStatus::TouchFound);
        } else {
            ++before;
            ++now;
        }
    }
    // Swapping keeps both buffers' capacity, so the next step's clear and refill do not allocate.
    overlaps.swap(current);
    return changes;
}

void TriggerMonitor::save(StateWriter& out) const
{
    out.put(static_cast<uint32_t>(overlaps.size()));
    for (const Overlap& overlap : overlaps) {
        out.put(static_cast<uint32_t>(overlap.first));
        out.put(static_cast<uint32_t>(overlap.second));
    }
}

void TriggerMonitor::load(StateReader& in)
{
    uint32_t count = 0;
    in.get(count);
    overlaps.clear();
    // Never more pairs than triggers times bodies, whatever the count says.
    for (uint32_t i = 0; i < count && in.ok() && overlaps.size() < triggers.size() * bodies.size(); ++i) {
        uint32_t trigger = 0, body = 0;
        in.get(trigger);
        in.get(body);
        // Out-of-range indices are dropped rather than stored, so update never indexes past either
        // list; fewer pairs than the count may then remain.
        if (trigger < triggers.size() && body < bodies.size())
            overlaps.emplace_back(trigger, body);
    }
}
