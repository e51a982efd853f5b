/*
 * Draws the heads-up texts. Each function turns its numbers into strings and measures them with
 * the text renderer. It passes the widths and the window size to a layout function, which returns
 * one placement per text, and renders each string there. Each string is built once, so the width
 * that was laid out is the width that gets drawn.
 */
#include "app/HudText.h"

#include "app/HudLayout.h"
#include "effects/TextRenderer.h"

namespace {
const glm::vec3 kScoreColor(0.0f, 0.0f, 0.0f);
const glm::vec3 kCountdownColor(0.5f, 0.4f, 0.6f);
const glm::vec3 kCountdownRim(0.1f, 0.06f, 0.14f);
const glm::vec3 kResultColor(0.0f, 0.0f, 0.0f);

// Passes the placement's x, y and scale straight to the renderer.
void draw(TextRenderer& text, Shader& program, const std::string& line, const TextPlacement& at, const glm::vec3& color)
{
    text.renderText(program, line, at.x, at.y, at.scale, color);
}
}

void drawScoreboardTexts(TextRenderer& text, Shader& program, int blueScore, int redScore, const std::string& clock,
                         int width, int height)
{
    const std::string blue = std::to_string(blueScore);
    const std::string red = std::to_string(redScore);
    // All three widths go to the layout together, so each text can be placed with the others'
    // sizes in view.
    const ScoreboardLayout layout =
        layoutScoreboard(text.measureText(blue), text.measureText(clock), text.measureText(red), width, height);
    draw(text, program, blue, layout.blueScore, kScoreColor);
    draw(text, program, clock, layout.clock, kScoreColor);
    draw(text, program, red, layout.redScore, kScoreColor);
}

void drawCountdown(TextRenderer& text, Shader& program, int countdown, int width, int height)
{
    const std::string digit = std::to_string(countdown);
    const CountdownLayout layout = layoutCountdown(text.measureText(digit), width, height);
    // Only the countdown digit is outlined: kCountdownRim goes around kCountdownColor, at the rim
    // width the layout returns.
    text.renderOutlinedText(program, digit, layout.digit.x, layout.digit.y, layout.digit.scale, kCountdownColor,
                            kCountdownRim, layout.outline);
}

void drawResultTexts(TextRenderer& text, Shader& program, const std::string& message, float xFraction, float scale,
                     int blueScore, int redScore, int width, int height)
{
    // The score line comes from finalScoreText; the message's xFraction and scale come from the
    // caller.
    const std::string score = finalScoreText(blueScore, redScore);
    const ResultLayout layout =
        layoutResultScreen(text.measureText(message), xFraction, scale, text.measureText(score), width, height);
    draw(text, program, message, layout.message, kResultColor);
    draw(text, program, score, layout.score, kResultColor);
}
