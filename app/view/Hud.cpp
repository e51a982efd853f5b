/*
 * Draws the heads-up display over the rendered picture: each player view's boost gauge, then the
 * window-wide overlay with the scoreboard texts, computer labels and frame rate, and the kick-off
 * countdown in each shown view. The gauge and the overlay draw with the unlit program in heads-up
 * mode (useHudMode) and with depth testing off, so they lie over the scene, and turn depth testing
 * back on afterwards. The overloads that take a Match read its state or countdown and pass it to
 * the overloads that take those values directly. HudLayout supplies the places and sizes, and
 * HudText draws the texts.
 */
#include "app/view/Hud.h"

#include "app/view/HudLayout.h"
#include "app/view/HudNumbers.h"
#include "app/view/HudText.h"
#include "app/loop/MainLoop.h"
#include "app/view/Scene.h"
#include "app/view/ScoreboardLayout.h"
#include "app/view/ViewSwitches.h"
#include "sim/Match.h"

#include <climits>
#include <cmath>

namespace {
const glm::vec3 kFpsColor(0.8f, 0.4f, 0.6f);

// Binds the unlit program with the heads-up projection and view; mode 1 is the overlay's mode, and
// drawViewHud returns to it after drawing its dial.
void useHudMode(const Scene& scene)
{
    Shader& program = *scene.unlitProgram;
    glUseProgram(program.handle);
    program.setUniform("viewProjMatrix", scene.hudProjection * scene.hudView);
    program.setUniform("hudRendering", 1);
}
}

std::string matchClockText(double remainingSeconds)
{
    // Whole seconds within int's range: a settings file may ask for a match of 1e308 minutes
    // (or "inf"), which shows as the longest time the clock can count.
    int t = INT_MAX;
    // A NaN fails this test and also shows as INT_MAX; 125.7 seconds becomes 125, which prints as
    // "2:05".
    if (remainingSeconds < INT_MAX)
        t = remainingSeconds > INT_MIN ? static_cast<int>(remainingSeconds) : INT_MIN;
    const int minutes = t / 60;
    const int seconds = t % 60;
    return std::to_string(minutes) + (seconds < 10 ? ":0" : ":") + std::to_string(seconds);
}

void drawViewHud(const Scene& scene, int view, const Match& match, bool wholeWindow)
{
    glDisable(GL_DEPTH_TEST);
    useHudMode(scene);
    // The whole dial in the view's corner, its bar lit up to the car's boost (heads-up mode 2).
    Shader& program = *scene.unlitProgram;
    program.setUniform("hudRendering", 2);
    program.setUniform("gaugeLevel", gaugeLevel(match.state().boost[view]));
    // A split window gives each view half the height, so gaugeMatrix stretches heads-up space back
    // to keep the dial round.
    const int viewHeight = wholeWindow ? scene.height : scene.height / 2;
    // The layout is always taken from the whole window's size, so the dial has the same size in a
    // sole view as in a split one; only the matrix differs.
    scene.gauges[view]->setTransformMatrix(gaugeMatrix(gaugeLayout(scene.width, scene.height), scene.height, viewHeight));
    scene.gauges[view]->draw(glm::mat4(1.0f));
    // Returns to mode 1 so that later heads-up drawing starts in the mode useHudMode sets.
    program.setUniform("hudRendering", 1);
    glEnable(GL_DEPTH_TEST);
}

void drawWindowHud(const Scene& scene, const LoopState& loop, const Match& match, const ViewSwitches& switches)
{
    drawWindowHud(scene, loop, match.state(), switches);
}

void drawWindowHud(const Scene& scene, const LoopState& loop, const GameState& rules, const ViewSwitches& switches)
{
    const float w = static_cast<float>(scene.width);
    const float h = static_cast<float>(scene.height);
    // The overlay and texts are placed in whole-window pixels, so the viewport covers the whole
    // window.
    glViewport(0, 0, scene.width, scene.height);

    glDisable(GL_DEPTH_TEST);
    // In heads-up space whether or not a view's gauge was drawn before.
    useHudMode(scene);
    if (switches.overlayVisible) {
        // A single view keeps only the overlay's scoreboard: its divider and player labels
        // belong to the split window.
        if (loop.soleView >= 0) {
            glEnable(GL_SCISSOR_TEST);
            // The scissor starts kPanelBottom of the height below the top edge, so only that top
            // band of the overlay, which holds the scoreboard, is drawn.
            glScissor(0, static_cast<int>(h * (1.0f - scoreboard::kPanelBottom)), scene.width, scene.height);
        }
        scene.overlay->draw(glm::mat4(1.0f));
        // Disabled in both cases; this does no harm when the scissor was never enabled.
        glDisable(GL_SCISSOR_TEST);
    }
    glEnable(GL_DEPTH_TEST);

    TextRenderer& text = *scene.textRenderer;
    Shader& program = *scene.textProgram;
    // Dividing as doubles keeps the fraction of a second, which matchClockText then truncates.
    drawScoreboardTexts(text, program, rules.blueScore, rules.redScore,
                        matchClockText(static_cast<double>(rules.remainingTicks) / kTicksPerSecond), scene.width,
                        scene.height);

    for (int team = 0; team < 2; ++team) {
        // A team whose label is empty gets no label.
        if (!loop.computerLabels[team].empty())
            drawComputerLabel(text, program, loop.computerLabels[team], computerLabelBox(team, scene.width, scene.height));
    }

    if (switches.fpsVisible)
        text.renderText(program, "FPS : " + std::to_string(loop.framesPerSecond), kFrameRatePlace.x * w,
                        kFrameRatePlace.y * h, kFrameRatePlace.scale,
                        kFpsColor);
}

void drawCountdownHud(const Scene& scene, const Match& match, const LoopState& loop)
{
    drawCountdownHud(scene, match.countdown(), loop);
}

void drawCountdownHud(const Scene& scene, int countdown, const LoopState& loop)
{
    // -1, or any negative value, means there is no countdown, so nothing is drawn.
    if (countdown < 0)
        return;
    glViewport(0, 0, scene.width, scene.height);
    for (int view = 0; view < 2; ++view) {
        // With no sole view both halves get the digit; otherwise only the sole view does, and its
        // box covers the whole window.
        if (loop.soleView < 0 || loop.soleView == view)
            drawCountdown(*scene.textRenderer, *scene.textProgram, countdown,
                          playerViewBox(view, scene.width, scene.height, loop.soleView >= 0));
    }
}
