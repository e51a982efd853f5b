#include "app/view/MatchObjects.h"

#include "app/view/Scene.h"
#include "sim/KickoffPoses.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {
constexpr float kBottleSpinPerTick = 0.06981317f; // 4 degrees
}

const std::vector<MatchEvent>& runTick(Scene& scene, Match& match, LoopState& loop, const TickControls& devices)
{
    const TickControls controls = loop.controls(match, devices);
    const std::vector<MatchEvent>& events = match.tick(controls.blue, controls.red);
    showEvents(scene, events);
    for (const TickListener& listener : loop.tickListeners)
        listener(match, controls, events);
    updateGameObjects(scene, match);
    return events;
}

void showEvents(Scene& scene, const std::vector<MatchEvent>& events)
{
    for (const MatchEvent& event : events) {
        if (event.type == EventType::Goal) {
            // The goal's burst rises in the goal, behind one camera and out of the other's
            // sight; the half at the kick-off spot is the one both players see.
            scene.particles->spawnBursts({event.position, ballKickoffPose.p});
            scene.lastScorer = event.team;
        } else if (event.type == EventType::KickoffEnd) {
            scene.particles->reset();
        }
    }
}

void updateGameObjects(Scene& scene, const Match& match)
{
    scene.car1->update(match.car(0));
    scene.car2->update(match.car(1));

    const glm::mat4 spin = glm::rotate(glm::mat4(1.0f), kBottleSpinPerTick, glm::vec3(0.0f, 1.0f, 0.0f));
    for (auto& bottle : scene.bottles)
        bottle->transform(spin);

    const Pose ballPose = match.ball().pose;
    scene.ball->setTransformMatrix(glm::translate(glm::mat4(1.0f), ballPose.p) * glm::mat4_cast(ballPose.q));
    scene.ballMarker->setTransformMatrix(
        glm::translate(glm::mat4(1.0f), glm::vec3(ballPose.p.x, 0.05f, ballPose.p.z)));
}

void readyViewForMatch(Scene& scene, const Match& match)
{
    // Foam as a new system has it: none, and its spawning point at the centre spot.
    scene.particles->reset();
    scene.particles->startingPoint = glm::vec3(0.0f);
    scene.particles->spawnAccumulator = 0.0;
    updateGameObjects(scene, match);
}
