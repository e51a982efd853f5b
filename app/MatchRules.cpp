#include "app/MatchRules.h"

#include "app/Game.h"
#include "app/HudText.h"
#include "app/Scene.h"
#include "effects/ParticleSystem.h"
#include "framework/Clock.h"
#include "physics/GameState.h"
#include "physics/PhysicsWorld.h"

#include <GLFW/glfw3.h>

#include <cmath>

namespace {
constexpr float kKickoffBoost = 33.0f;
constexpr float kFullBoost = 100.0f;
constexpr double kBottleCooldownSeconds = 10.0;

void putBack(RigidBody* body, const Pose& pose)
{
    body->setLinearVelocity(glm::vec3(0.0f));
    body->setAngularVelocity(glm::vec3(0.0f));
    body->setGlobalPose(pose);
}

Pose kickoffPose(float x, float y, float z, glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
{
    Pose pose;
    pose.q = rotation;
    pose.p = glm::vec3(x, y, z);
    return pose;
}
}

void checkForGoal(ParticleSystem& foam)
{
    if (gameState.ballInRedGoal) {
        scoreGoal(Team::Blue, foam);
        gameState.ballInRedGoal = false;
    } else if (gameState.ballInBlueGoal) {
        scoreGoal(Team::Red, foam);
        gameState.ballInBlueGoal = false;
    }
}

void scoreGoal(Team team, ParticleSystem& foam)
{
    gameState.kickoffStart = clockNow();
    gameState.kickoffActive = true;
    foam.spawnBurst(ballBody->getGlobalPose());
    if (team == Team::Blue)
        ++gameState.blueScore;
    else
        ++gameState.redScore;
    gameState.boost[0] = kKickoffBoost;
    gameState.boost[1] = kKickoffBoost;

    putBack(ballBody, kickoffPose(0.0f, 10.0f, 0.0f));
    putBack(blueCarBody, kickoffPose(0.0f, 6.0f, -100.0f));
    // Facing the blue goal: a half turn about +y, w = cos 90 degrees in single precision.
    putBack(redCarBody, kickoffPose(0.0f, 6.0f, 100.0f, glm::quat(std::cos(1.5707964f), 0.0f, 1.0f, 0.0f)));
}

void applyPickups()
{
    if (gameState.pickupTaken[0]) {
        gameState.boost[0] = kFullBoost;
        gameState.pickupTaken[0] = false;
    } else if (gameState.pickupTaken[1]) {
        gameState.boost[1] = kFullBoost;
        gameState.pickupTaken[1] = false;
    }
}

bool isBottleShown(int k, double now)
{
    return now - gameState.pickupTime[k] > kBottleCooldownSeconds;
}

MatchResult matchResult(int blueScore, int redScore)
{
    if (blueScore > redScore)
        return {"Team Blau hat gewonnen!", 0.1f, 2.0f};
    if (redScore > blueScore)
        return {"Team Rot hat gewonnen!", 0.1f, 2.0f};
    return {"Unentschieden!", 0.2f, 3.0f};
}

void drawEndOfMatchFrame(Scene& scene)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const MatchResult result = matchResult(gameState.blueScore, gameState.redScore);
    drawResultTexts(*scene.textRenderer, *scene.textProgram, result.text, result.xFraction, result.scale,
                    gameState.blueScore, gameState.redScore, scene.width, scene.height);
    glfwPollEvents();
    glfwSwapBuffers(gameWindow);
}

void runEndOfMatchScreen(Scene& scene)
{
    // The picture never changes: redraw it when events come, or now and then, never in a spin.
    constexpr double kResultRedrawSeconds = 0.5;
    while (!glfwWindowShouldClose(gameWindow)) {
        drawEndOfMatchFrame(scene);
        glfwWaitEventsTimeout(kResultRedrawSeconds);
    }
}
