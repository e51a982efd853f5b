/*
 * Draws the heads-up display: the boost gauge inside a player view, then over the whole window the
 * overlay, scores, clock or kick-off countdown and frame rate, read from gameState and the loop.
 * drawWindowHud also runs the match clock down and advances the loop's frame counters, so it must
 * run exactly once per frame.
 */
#include "app/Hud.h"

#include "app/HudNumbers.h"
#include "app/KeyControls.h"
#include "app/MainLoop.h"
#include "app/Scene.h"
#include "physics/GameState.h"

#include <climits>
#include <cmath>

namespace {
const glm::vec3 kScoreColor(0.0f, 0.0f, 0.0f);
const glm::vec3 kCountdownColor(0.5f, 0.4f, 0.6f);
const glm::vec3 kFpsColor(0.8f, 0.4f, 0.6f);

// Switches the texture shader to the HUD's projection and view and sets its HUD and noise flags.
void useHudMode(Scene& scene)
{
    Shader& program = *scene.textureProgram;
    glUseProgram(program.handle);
    program.setUniform("viewProjMatrix", scene.hudProjection * scene.hudView);
    program.setUniform("hudRendering", 1);
    program.setUniform("noiseRendering", 0);
}
}

std::string matchClockText(double remainingSeconds)
{
    // Whole seconds within int's range: a settings file may ask for a match of 1e308 minutes
    // (or "inf"), which shows as the longest time the clock can count.
    int t = INT_MAX;
    // NaN and infinity fail this test and show as INT_MAX seconds; for example 125.7 becomes 125
    // and then "2:05".
    if (remainingSeconds < INT_MAX)
        t = remainingSeconds > INT_MIN ? static_cast<int>(remainingSeconds) : INT_MIN;
    const int minutes = t / 60;
    const int seconds = t % 60;
    return std::to_string(minutes) + (seconds < 10 ? ":0" : ":") + std::to_string(seconds);
}

void drawViewHud(Scene& scene, int view)
{
    // Depth testing is off so the scene cannot hide the gauge, and is switched back on after.
    glDisable(GL_DEPTH_TEST);
    useHudMode(scene);
    // Identity model matrix: the HUD projection alone places the gauge.
    scene.gauges[view]->draw(glm::mat4(1.0f));
    glEnable(GL_DEPTH_TEST);
}

void drawWindowHud(Scene& scene, LoopState& loop)
{
    const float w = static_cast<float>(scene.width);
    const float h = static_cast<float>(scene.height);
    // One viewport over the whole window, whatever the player views set before.
    glViewport(0, 0, scene.width, scene.height);

    glDisable(GL_DEPTH_TEST);
    if (keySwitches.overlayVisible)
        scene.overlay->draw(glm::mat4(1.0f));
    glEnable(GL_DEPTH_TEST);

    TextRenderer& text = *scene.textRenderer;
    Shader& program = *scene.textProgram;
    // Places are fractions of the window: an x of 0.5 in a 720-pixel-wide window lands at 360
    // pixels.
    text.renderText(program, std::to_string(gameState.blueScore), kBlueScorePlace.x * w, kBlueScorePlace.y * h,
                    kBlueScorePlace.scale, kScoreColor);
    text.renderText(program, matchClockText(loop.remainingMatchTime), kMatchClockPlace.x * w, kMatchClockPlace.y * h,
                    kMatchClockPlace.scale, kScoreColor);
    text.renderText(program, std::to_string(gameState.redScore), kRedScorePlace.x * w, kRedScorePlace.y * h,
                    kRedScorePlace.scale, kScoreColor);

    if (gameState.kickoffActive) {
        // Counts 5 down to 1 while the elapsed time is under five seconds: 0.0 shows 5, 2.3 shows
        // 3, 4.9 shows 1.
        const int countdown = 5 - static_cast<int>(std::floor(loop.kickoffElapsed));
        text.renderText(program, std::to_string(countdown), kCountdownPlace.x * w, kCountdownPlace.y * h,
                        kCountdownPlace.scale, kCountdownColor);
    } else {
        // The match clock runs only outside a kick-off, by the frame's delta time; drawing this
        // twice a frame would run it twice as fast.
        loop.remainingMatchTime -= loop.deltaTime;
    }

    // The loop's frame bookkeeping: the next frame's delta starts from now.
    loop.lastTime = loop.now;
    loop.frameCount += 1;

    if (keySwitches.fpsVisible)
        text.renderText(program, "FPS : " + std::to_string(loop.framesPerSecond), kFrameRatePlace.x * w,
                        kFrameRatePlace.y * h, kFrameRatePlace.scale,
                        kFpsColor);
}
