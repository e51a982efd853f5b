#include "physics/Korvale.h"

#include "framework/Clock.h"
#include "physics/GameState.h"
#include "physics/PhysicsScene.h"
#include "physics/PhysicsWorld.h"

namespace {

constexpr double kPickupCooldown = 10.0; // s before a taken bottle can be taken again

// 0 blue car, 1 red car, -1 anything else.
int carIndex(const RigidBody* body)
{
    if (body == blueCarBody)
        return 0;
    if (body == redCarBody)
        return 1;
    return -1;
}

int pickupIndex(const TriggerVolume* trigger)
{
    for (int k = 0; k < 4; ++k)
        if (trigger == pickupTriggers[k])
            return k;
    return -1;
}

}

void Korvale::createPhysicsWorld()
{
    createPhysicsWorldFor(*this);
}

// Every pair of a step is handled by its own rule, so a goal or a pick-up that comes behind
// another event of the same step is never lost.
void Korvale::onTrigger(const TriggerPair* pairs, uint32_t count)
{
    if (!ballBody)
        return; // no world: the pairs cannot name any of its bodies
    // The goal handler puts the ball back at x = 0 exactly; the report of the ball leaving
    // the goal volume that way must not count as another goal.
    const float ballX = ballBody->getGlobalPose().p.x;
    const double now = clockNow();

    for (uint32_t i = 0; i < count; ++i) {
        const TriggerPair& pair = pairs[i];
        if (pair.removedShapeTrigger || pair.removedShapeOther)
            continue;

        if (pair.otherBody == ballBody) {
            if (ballX == 0.0f)
                continue;
            if (pair.triggerBody == redGoalTrigger)
                gameState.ballInRedGoal = true;
            else if (pair.triggerBody == blueGoalTrigger)
                gameState.ballInBlueGoal = true;
            continue;
        }

        const int car = carIndex(pair.otherBody);
        const int pickup = pickupIndex(pair.triggerBody);
        if (car < 0 || pickup < 0)
            continue;
        if (now - static_cast<double>(gameState.pickupTime[pickup]) < kPickupCooldown)
            continue;
        gameState.pickupTime[pickup] = static_cast<float>(clockNow());
        gameState.pickupTaken[car] = true;
    }
}

void Korvale::onConstraintBreak(const ConstraintInfo*, uint32_t) {}
void Korvale::onWake(const RigidBody* const*, uint32_t) {}
void Korvale::onSleep(const RigidBody* const*, uint32_t) {}
void Korvale::onContact(const ContactPairHeader&, const ContactPair*, uint32_t) {}
void Korvale::onAdvance(const RigidBody* const*, const Pose*, uint32_t) {}
