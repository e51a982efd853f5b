#include "app/shell/MainLoop.h"

#include "app/view/Scene.h"
#include "sim/KickoffPoses.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace {
constexpr float kBottleSpinPerTick = 0.06981317f; // 4 degrees
}

TickControls devicesControls(const Match&, const TickControls& devices)
{
    return devices;
}

void restartLoopClock(LoopState& loop, double now)
{
    loop.lastTime = now;
    loop.now = now;
    loop.deltaTime = 0.0;
    loop.tickAccumulator = 0.0;
    loop.ticksThisFrame = 0;
    loop.paused = false;
    loop.fpsBase = now;
    loop.frameCount = 0;
}

int owedTicks(LoopState& loop, double now, bool matchRuns)
{
    loop.paused = !matchRuns;
    loop.now = now;
    loop.deltaTime = loop.paused ? 0.0 : now - loop.lastTime;
    loop.lastTime = now;
    loop.tickAccumulator += loop.deltaTime / kTickSeconds;
    const double whole = std::floor(loop.tickAccumulator);
    // Drop time beyond 15 ticks a frame, so a stall cannot snowball into ever longer frames.
    loop.tickAccumulator -= whole;
    return static_cast<int>(std::min<double>(whole, kMaxTicksPerFrame));
}

void countFrame(LoopState& loop, double now)
{
    loop.frameCount += 1;
    if (now - loop.fpsBase > 1.0) {
        loop.framesPerSecond = loop.frameCount;
        loop.frameCount = 0;
        loop.fpsBase += 1.0; // the window moves by exactly one second, not to now
    }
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
