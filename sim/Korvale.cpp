#include "sim/Korvale.h"

#include "sim/GameState.h"
#include "sim/MatchTiming.h"
#include "sim/PhysicsScene.h"

Korvale::Korvale(GameState& state, const int64_t& currentTick, std::vector<MatchEvent>& events)
    : state(state), currentTick(currentTick), events(events)
{
}

void Korvale::attach(const PhysicsScene* world)
{
    scene = world;
}

int Korvale::carIndex(const RigidBody* body) const
{
    if (body == scene->blueCar)
        return 0;
    if (body == scene->redCar)
        return 1;
    return -1;
}

int Korvale::pickupIndex(const TriggerVolume* trigger) const
{
    for (int k = 0; k < 4; ++k)
        if (trigger == scene->pickups[k])
            return k;
    return -1;
}

// Every pair of a step is handled by its own rule, so a goal or a pick-up that comes behind
// another event of the same step is never lost.
void Korvale::onTrigger(const TriggerPair* pairs, uint32_t count)
{
    if (!scene)
        return;
    // The goal handler puts the ball back at x = 0 exactly; the report of the ball leaving
    // the goal volume that way must not count as another goal.
    const float ballX = scene->ball->getGlobalPose().p.x;

    for (uint32_t i = 0; i < count; ++i) {
        const TriggerPair& pair = pairs[i];
        if (pair.removedShapeTrigger || pair.removedShapeOther)
            continue;

        if (pair.otherBody == scene->ball) {
            if (ballX == 0.0f)
                continue;
            if (pair.triggerBody == scene->redGoal)
                state.ballInRedGoal = true;
            else if (pair.triggerBody == scene->blueGoal)
                state.ballInBlueGoal = true;
            continue;
        }

        const int car = carIndex(pair.otherBody);
        const int pickup = pickupIndex(pair.triggerBody);
        if (car < 0 || pickup < 0)
            continue;
        if (currentTick - state.pickupTick[pickup] < kPickupCooldownTicks)
            continue;
        state.pickupTick[pickup] = currentTick;
        state.pickupTaken[car] = true;
        MatchEvent event;
        event.type = EventType::Pickup;
        event.car = car;
        event.index = pickup;
        event.position = pair.otherBody->getGlobalPose().p;
        events.push_back(event);
    }
}

void Korvale::onConstraintBreak(const ConstraintInfo*, uint32_t) {}
void Korvale::onWake(const RigidBody* const*, uint32_t) {}
void Korvale::onSleep(const RigidBody* const*, uint32_t) {}
void Korvale::onContact(const ContactPairHeader&, const ContactPair*, uint32_t) {}
void Korvale::onAdvance(const RigidBody* const*, const Pose*, uint32_t) {}
