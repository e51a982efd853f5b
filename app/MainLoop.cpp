#include "app/MainLoop.h"

#include "app/FlowHud.h"
#include "app/Game.h"
#include "app/Gamepads.h"
#include "app/Hud.h"
#include "app/KeyControls.h"
#include "app/MatchFlow.h"
#include "app/Scene.h"
#include "framework/Clock.h"
#include "framework/PerFrameUniforms.h"
#include "sim/KickoffPoses.h"

#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace {
constexpr float kBottleSpinPerTick = 0.06981317f; // 4 degrees

void drawView(Scene& scene, const Match& match, LoopState& loop, int view)
{
    const int viewportHeight = scene.height / 2;
    const int viewportY = view == 0 ? static_cast<int>(scene.height * 0.5) : 0;
    if (loop.soleView >= 0)
        glViewport(0, 0, scene.width, scene.height);
    else
        glViewport(0, viewportY, scene.width, viewportHeight);

    Camera& camera = view == 0 ? *scene.camera1 : *scene.camera2;
    camera.update(match.ball().pose.p, match.car(view).pose, {match.car(1 - view).pose});
    setPerFrameUniforms(*scene.textureProgram, *scene.directionalLight, *scene.pointLight,
                        scene.settings.brightness, *scene.skyboxProgram, camera);
    currentCamera = &camera;

    // The opaque scene first, then the sky on the far plane (GL_LEQUAL), which then shades only
    // the pixels still showing it; then the goals, whose nets blend over the sky as they always
    // did, and the ball, hidden behind a net's strands as before.
    scene.car1->draw();
    scene.car2->draw();
    glUseProgram(scene.textureProgram->handle);
    for (size_t k = 0; k < scene.bottles.size(); ++k) {
        if (match.isBottleShown(static_cast<int>(k)))
            scene.bottles[k]->draw();
    }
    const glm::mat4 identity(1.0f);
    scene.floor->draw(identity);
    scene.ballMarker->draw(identity);
    scene.sideWallNegativeX->draw(identity);
    scene.sideWallPositiveX->draw(identity);
    scene.endWallRedLeft->draw(identity);
    scene.endWallRedRight->draw(identity);
    scene.endWallBlueRight->draw(identity);
    scene.endWallBlueLeft->draw(identity);
    scene.lintelRed->draw(identity);
    scene.lintelBlue->draw(identity);

    glUseProgram(scene.skyboxProgram->handle);
    scene.sky->draw();

    scene.blueGoal->draw();
    scene.redGoal->draw();
    scene.ball->draw(identity);

    // The foam lives while the kick-off runs; its end (a match event) clears it.
    if (match.state().kickoffActive) {
        if (view == std::max(loop.soleView, 0) && !loop.paused) // once a frame, in the first view drawn
            scene.particles->update(loop.deltaTime);
        scene.particles->draw(camera);
    }

    drawViewHud(scene, view, match, loop.soleView >= 0);
}
}

LoopState startMatch(const Scene& scene)
{
    // Depth test and blending stay on for the whole run, but for short heads-up stretches.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    LoopState loop;
    loop.lastTime = scene.startTime;
    loop.fpsBase = scene.startTime;
    return loop;
}

void readyViewForMatch(Scene& scene, LoopState& loop, const Match& match)
{
    // Foam as a new system has it: none, and its spawning point at the centre spot.
    scene.particles->reset();
    scene.particles->startingPoint = glm::vec3(0.0f);
    scene.particles->spawnAccumulator = 0.0;
    clearKeyCommands();
    updateGameObjects(scene, match);
    loop.lastTime = clockNow();
    loop.now = loop.lastTime;
    loop.deltaTime = 0.0;
    loop.tickAccumulator = 0.0;
    loop.ticksThisFrame = 0;
    loop.paused = false;
    // The result screen ran no frames of the loop: measure the frame rate afresh from here,
    // showing the last value until then.
    loop.fpsBase = loop.lastTime;
    loop.frameCount = 0;
}

bool loopShouldContinue(const LoopState&, const Match& match)
{
    return !glfwWindowShouldClose(gameWindow) && !match.isOver();
}

void showEvents(Scene& scene, const std::vector<MatchEvent>& events)
{
    for (const MatchEvent& event : events) {
        if (event.type == EventType::Goal) {
            // The goal's burst rises in the goal, behind one camera and out of the other's
            // sight; the half at the kick-off spot is the one both players see.
            scene.particles->spawnBursts({event.position, ballKickoffPose.p});
        } else if (event.type == EventType::KickoffEnd) {
            scene.particles->reset();
        }
    }
}

TickControls keyboardControls(const Match&)
{
    TickControls controls;
    controls.blue = takeKeyControls(0);
    controls.red = takeKeyControls(1);
    return controls;
}

int runTicks(Scene& scene, Match& match, LoopState& loop)
{
    int ticks = 0;
    while (loop.tickAccumulator >= 1.0) {
        if (ticks == kMaxTicksPerFrame) {
            // Drop time beyond 15 ticks a frame, so a stall cannot snowball into ever longer frames.
            loop.tickAccumulator -= std::floor(loop.tickAccumulator);
            break;
        }
        const TickControls controls = loop.controls(match);
        const std::vector<MatchEvent>& events = match.tick(controls.blue, controls.red);
        showEvents(scene, events);
        for (const TickListener& listener : loop.tickListeners)
            listener(match, controls, events);
        updateGameObjects(scene, match);
        loop.tickAccumulator -= 1.0;
        ++ticks;
    }
    return ticks;
}

void runFrame(Scene& scene, Match& match, LoopState& loop)
{
    renderFrame(scene, match, loop);
    presentFrame();
}

void renderFrame(Scene& scene, Match& match, LoopState& loop)
{
    MatchFlow* flow = attachedMatchFlow();
    const bool wasPaused = loop.paused;
    loop.paused = flow && flow->isPaused();
    loop.now = clockNow();
    // Paused time is owed to nobody: the frame that resumes starts counting afresh, so the
    // match does not catch up in a burst of ticks.
    loop.deltaTime = loop.paused || wasPaused ? 0.0 : loop.now - loop.lastTime;
    loop.tickAccumulator += loop.deltaTime / kTickSeconds;

    loop.ticksThisFrame = loop.paused ? 0 : runTicks(scene, match, loop);
    if (flow && !match.state().kickoffActive)
        flow->kickoffOver();

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int view = 0; view < 2; ++view) {
        if (loop.soleView < 0 || loop.soleView == view)
            drawView(scene, match, loop, view);
    }

    drawWindowHud(scene, loop, match);
    if (flow)
        drawFlowHud(scene, *flow);
    drawCountdownHud(scene, match);

    if (clockNow() - loop.fpsBase > 1.0) {
        loop.framesPerSecond = loop.frameCount;
        loop.frameCount = 0;
        loop.fpsBase += 1.0; // the window moves by exactly one second, not to now
    }
}

void presentFrame()
{
    const MatchFlow* flow = attachedMatchFlow();
    if (flow && flow->isPaused())
        glfwWaitEventsTimeout(kPausedFrameSeconds);
    pollInputEvents(PadScreen::Play);
    glfwSwapBuffers(gameWindow);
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
