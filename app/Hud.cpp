#include "app/Hud.h"

#include "app/KeyControls.h"
#include "app/MainLoop.h"
#include "app/Scene.h"
#include "sim/Match.h"

#include <climits>
#include <cmath>

namespace {
const glm::vec3 kScoreColor(0.0f, 0.0f, 0.0f);
const glm::vec3 kCountdownColor(0.5f, 0.4f, 0.6f);
const glm::vec3 kFpsColor(0.8f, 0.4f, 0.6f);
constexpr float kScoreboardShare = 0.15f; // of the window's height, from the top: the overlay's scoreboard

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
    if (remainingSeconds < INT_MAX)
        t = remainingSeconds > INT_MIN ? static_cast<int>(remainingSeconds) : INT_MIN;
    const int minutes = t / 60;
    const int seconds = t % 60;
    return std::to_string(minutes) + (seconds < 10 ? ":0" : ":") + std::to_string(seconds);
}

void drawViewHud(Scene& scene, int view)
{
    glDisable(GL_DEPTH_TEST);
    useHudMode(scene);
    scene.gauges[view]->draw(glm::mat4(1.0f));
    glEnable(GL_DEPTH_TEST);
}

void drawWindowHud(Scene& scene, LoopState& loop, const Match& match)
{
    const float w = static_cast<float>(scene.width);
    const float h = static_cast<float>(scene.height);
    glViewport(0, 0, scene.width, scene.height);

    glDisable(GL_DEPTH_TEST);
    if (keySwitches.overlayVisible) {
        // A single view keeps only the overlay's scoreboard: its divider and player labels
        // belong to the split window.
        if (loop.soleView >= 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, static_cast<int>(h * (1.0f - kScoreboardShare)), scene.width, scene.height);
        }
        scene.overlay->draw(glm::mat4(1.0f));
        glDisable(GL_SCISSOR_TEST);
    }
    glEnable(GL_DEPTH_TEST);

    TextRenderer& text = *scene.textRenderer;
    Shader& program = *scene.textProgram;
    text.renderText(program, std::to_string(match.state().blueScore), 0.42f * w, 0.93f * h, 1.0f, kScoreColor);
    text.renderText(program, matchClockText(match.remainingSeconds()), 0.475f * w, 0.94f * h, 0.8f, kScoreColor);
    text.renderText(program, std::to_string(match.state().redScore), 0.56f * w, 0.93f * h, 1.0f, kScoreColor);

    if (match.countdown() >= 0)
        text.renderText(program, std::to_string(match.countdown()), 0.5f * w, 0.5f * h, 3.0f, kCountdownColor);

    loop.lastTime = loop.now;
    loop.frameCount += 1;

    if (keySwitches.fpsVisible)
        text.renderText(program, "FPS : " + std::to_string(loop.framesPerSecond), 0.05f * w, 0.93f * h, 0.4f,
                        kFpsColor);
}
