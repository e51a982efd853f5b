/*
 * Picks the result line of a finished match and shows the end-of-match screen. A loop redraws a
 * cleared frame with the result texts, and with the key hints when a match flow is attached. It
 * stops when the window closes or the caller's predicate turns false.
 */
#include "app/MatchRules.h"

#include "app/FlowHud.h"
#include "app/Game.h"
#include "app/Gamepads.h"
#include "app/HudText.h"
#include "app/MatchFlow.h"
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
    // A draw sits further in (0.2 of the width) and larger (scale 3) than a win line (0.1, scale
    // 2).
    return {"Unentschieden!", 0.2f, 3.0f};
}

void drawEndOfMatchFrame(Scene& scene, const Match& match)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const MatchResult result = matchResult(match.state().blueScore, match.state().redScore);
    drawResultTexts(*scene.textRenderer, *scene.textProgram, result.text, result.xFraction, result.scale,
                    match.state().blueScore, match.state().redScore, scene.width, scene.height);
    // Where a match flow listens, Enter plays again.
    if (attachedMatchFlow())
        drawResultKeys(scene);
    // Keys are handled here, so stillShown() can turn false by the time the loop checks it again.
    pollInputEvents(PadScreen::Result);
    glfwSwapBuffers(gameWindow);
}

void runEndOfMatchScreen(Scene& scene, const Match& match, const std::function<bool()>& stillShown)
{
    // The picture never changes: redraw it when events come, or now and then, never in a spin.
    constexpr double kResultRedrawSeconds = 0.5;
    while (!glfwWindowShouldClose(gameWindow) && stillShown()) {
        drawEndOfMatchFrame(scene, match);
        glfwWaitEventsTimeout(kResultRedrawSeconds);
    }
}
