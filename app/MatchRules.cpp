#include "app/MatchRules.h"

#include "app/Game.h"
#include "app/Gamepads.h"
#include "app/Scene.h"
#include "sim/Match.h"

#include <GLFW/glfw3.h>

#include <cmath>

MatchResult matchResult(int blueScore, int redScore)
{
    if (blueScore > redScore)
        return {"Team Blau hat gewonnen!", 0.1f, 2.0f};
    if (redScore > blueScore)
        return {"Team Rot hat gewonnen!", 0.1f, 2.0f};
    return {"Unentschieden!", 0.2f, 3.0f};
}

void drawEndOfMatchFrame(Scene& scene, const Match& match)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const MatchResult result = matchResult(match.state().blueScore, match.state().redScore);
    const float y = static_cast<float>(scene.height) * 0.5f;
    scene.textRenderer->renderText(*scene.textProgram, result.text, static_cast<float>(scene.width) * result.xFraction,
                                   y, result.scale, glm::vec3(0.0f));
    pollInputEvents(PadScreen::Result);
    glfwSwapBuffers(gameWindow);
}

void runEndOfMatchScreen(Scene& scene, const Match& match)
{
    while (!glfwWindowShouldClose(gameWindow))
        drawEndOfMatchFrame(scene, match);
}
