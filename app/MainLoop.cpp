#include "app/MainLoop.h"

#include "app/Game.h"
#include "app/Hud.h"
#include "app/MatchRules.h"
#include "app/Scene.h"
#include "framework/Clock.h"
#include "framework/PerFrameUniforms.h"
#include "physics/DriveControl.h"
#include "physics/GameState.h"
#include "physics/PhysicsWorld.h"

#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {
constexpr float kKickoffSeconds = 5.3f;          // countdown 5..0, then play resumes
constexpr float kBottleSpinPerTick = 0.06981317f; // 4 degrees
constexpr float kDegree = 0.017453292f;
constexpr float kQuarterTurn = 1.5707964f;

void releaseExpiredJumps(double now)
{
    for (int k = 0; k < 2; ++k) {
        if (gameState.jumpActive[k] && now - gameState.jumpTime[k] > kJumpLockSeconds)
            gameState.jumpActive[k] = false;
    }
}

void drawView(Scene& scene, LoopState& loop, int view)
{
    const int viewportHeight = scene.height / 2;
    const int viewportY = view == 0 ? static_cast<int>(scene.height * 0.5) : 0;
    glViewport(0, viewportY, scene.width, viewportHeight);

    Camera& camera = view == 0 ? *scene.camera1 : *scene.camera2;
    RigidBody* carBody = view == 0 ? blueCarBody : redCarBody;
    camera.update(ballBody->getGlobalPose().p, carBody->getGlobalPose());
    setPerFrameUniforms(*scene.textureProgram, *scene.directionalLight, *scene.pointLight,
                        scene.settings.brightness, *scene.skyboxProgram, camera);
    currentCamera = &camera;

    glUseProgram(scene.skyboxProgram->handle);
    scene.sky->draw();
    scene.car1->draw();
    scene.car2->draw();

    glUseProgram(scene.textureProgram->handle);
    for (size_t k = 0; k < scene.bottles.size(); ++k) {
        if (isBottleShown(static_cast<int>(k), loop.now))
            scene.bottles[k]->draw();
    }
    scene.blueGoal->draw();
    scene.redGoal->draw();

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
    scene.ball->draw(identity);

    if (gameState.kickoffActive) {
        loop.kickoffElapsed = loop.now - gameState.kickoffStart;
        if (view == 0)
            scene.particles->update(loop.deltaTime);
        scene.particles->draw(camera);
        if (loop.kickoffElapsed > static_cast<double>(kKickoffSeconds)) {
            gameState.kickoffActive = false;
            scene.particles->reset();
        }
    }

    drawViewHud(scene, view);
}
}

LoopState startMatch(const Scene& scene, double matchSeconds)
{
    // Depth test and blending stay on for the whole run, but for short heads-up stretches.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    gameState.kickoffStart = clockNow();
    gameState.kickoffActive = true;

    LoopState loop;
    loop.lastTime = scene.startTime;
    loop.fpsBase = scene.startTime;
    loop.remainingMatchTime = matchSeconds;
    return loop;
}

bool loopShouldContinue(const LoopState& loop)
{
    return !glfwWindowShouldClose(gameWindow) && loop.remainingMatchTime > 0.0;
}

int runTicks(Scene& scene, LoopState& loop)
{
    int ticks = 0;
    while (loop.tickAccumulator >= 1.0) {
        if (ticks == kMaxTicksPerFrame) {
            // Drop time beyond 15 ticks a frame, so a stall cannot snowball into ever longer frames.
            loop.tickAccumulator -= std::floor(loop.tickAccumulator);
            break;
        }
        checkForGoal(*scene.particles);
        driveCars();
        stepPhysicsWorld();
        updateGameObjects(scene);
        loop.tickAccumulator -= 1.0;
        ++ticks;
    }
    return ticks;
}

void runFrame(Scene& scene, LoopState& loop)
{
    renderFrame(scene, loop);
    presentFrame();
}

void renderFrame(Scene& scene, LoopState& loop)
{
    loop.now = clockNow();
    loop.deltaTime = loop.now - loop.lastTime;
    loop.tickAccumulator += loop.deltaTime / kTickSeconds;

    releaseExpiredJumps(loop.now);
    applyPickups();
    loop.ticksThisFrame = runTicks(scene, loop);

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawView(scene, loop, 0);
    drawView(scene, loop, 1);

    drawWindowHud(scene, loop);

    if (clockNow() - loop.fpsBase > 1.0) {
        loop.framesPerSecond = loop.frameCount;
        loop.frameCount = 0;
        loop.fpsBase += 1.0; // the window moves by exactly one second, not to now
    }
}

void presentFrame()
{
    glfwPollEvents();
    glfwSwapBuffers(gameWindow);
}

void updateGameObjects(Scene& scene)
{
    scene.car1->update();
    scene.car2->update();

    const glm::mat4 spin = glm::rotate(glm::mat4(1.0f), kBottleSpinPerTick, glm::vec3(0.0f, 1.0f, 0.0f));
    for (auto& bottle : scene.bottles)
        bottle->transform(spin);

    const Pose ballPose = ballBody->getGlobalPose();
    scene.ball->setTransformMatrix(glm::translate(glm::mat4(1.0f), ballPose.p) * glm::mat4_cast(ballPose.q));
    scene.ballMarker->setTransformMatrix(
        glm::translate(glm::mat4(1.0f), glm::vec3(ballPose.p.x, 0.05f, ballPose.p.z)));

    // The gauge turns from 260 degrees (empty) to 180 (full); its visible quarter shows the level.
    const glm::mat4 corner = glm::translate(glm::mat4(1.0f),
                                            glm::vec3(-static_cast<float>(scene.width), static_cast<float>(scene.height), 0.0f));
    const glm::mat4 flat = glm::rotate(glm::mat4(1.0f), kQuarterTurn, glm::vec3(1.0f, 0.0f, 0.0f));
    for (int k = 0; k < 2; ++k) {
        const float angle = (260.0f - 0.8f * gameState.boost[k]) * kDegree;
        scene.gauges[k]->setTransformMatrix(corner * glm::rotate(glm::mat4(1.0f), angle, glm::vec3(0.0f, 0.0f, 1.0f)) * flat);
    }
}
