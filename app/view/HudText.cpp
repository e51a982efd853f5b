/*
 * Draws the heads-up and result-screen texts. Each string is first measured at scale 1 with the
 * text renderer, then placed by a HudLayout function, then rendered at that placement. The
 * scoreboard and result texts use plain colours. The countdown and the computer labels are
 * rendered with an outline whose width grows with their scale. The result screen first draws its
 * light band through ScreenShade, so that its lines lie on top of it.
 */
#include "app/view/HudText.h"

#include "app/view/HudLayout.h"
#include "app/view/Palette.h"
#include "app/view/ScreenShade.h"
#include "effects/TextRenderer.h"

namespace {
const glm::vec3 kScoreColor(0.0f, 0.0f, 0.0f);
const glm::vec3 kCountdownColor(0.5f, 0.4f, 0.6f);
const glm::vec3 kCountdownRim(0.1f, 0.06f, 0.14f);
const glm::vec3 kResultColor(0.0f, 0.0f, 0.0f);
// Share of the box's height that the label's ink fills, unless the box is too narrow for that.
constexpr float kLabelHeightShare = 0.7f; // of its box
// At scale 2 the rim is 3 pixels wide.
constexpr float kLabelOutline = 1.5f;     // rim width per unit of scale
// Opaque white.
const glm::vec4 kResultBand(1.0f, 1.0f, 1.0f, 1.0f); // the white page the result stood on before
// The winning team's colour, deep enough to read on the white band.
const glm::vec3 kBlueOnLight(0.08f, 0.25f, 0.75f);
const glm::vec3 kRedOnLight(0.75f, 0.1f, 0.06f);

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
    // All three texts are measured at scale 1 so that each can be sized to its own field of the
    // panel.
    const ScoreboardLayout layout =
        layoutScoreboard(text.measureText(blue), text.measureText(clock), text.measureText(red), width, height);
    draw(text, program, blue, layout.blueScore, kScoreColor);
    draw(text, program, clock, layout.clock, kScoreColor);
    draw(text, program, red, layout.redScore, kScoreColor);
}

void drawComputerLabel(TextRenderer& text, Shader& program, const std::string& label, const ScreenBox& box)
{
    const TextPlacement at = centreInBox(text.measureText(label), box, kLabelHeightShare);
    // The label uses the palette's text colour with the countdown's dark rim; a label placed at
    // scale 0.5 gets a 0.75-pixel rim.
    text.renderOutlinedText(program, label, at.x, at.y, at.scale, kTextColour, kCountdownRim, kLabelOutline * at.scale);
}

void drawCountdown(TextRenderer& text, Shader& program, int countdown, const ScreenBox& view)
{
    const std::string digit = std::to_string(countdown);
    // The layout returns the rim width together with the placement, so the rim stays inside the
    // view at the chosen scale.
    const CountdownLayout layout = layoutCountdown(text.measureText(digit), view);
    text.renderOutlinedText(program, digit, layout.digit.x, layout.digit.y, layout.digit.scale, kCountdownColor,
                            kCountdownRim, layout.outline);
}

void drawResultTexts(TextRenderer& text, Shader& program, const ScreenShade& shade, const std::string& message,
                     float scale, const std::string& verdict, int blueScore, int redScore, int width, int height)
{
    const std::string score = finalScoreText(blueScore, redScore);
    const TextBox messageBox = text.measureText(message);
    const TextBox verdictBox = text.measureText(verdict);
    const TextBox scoreBox = text.measureText(score);
    // The same measured boxes feed both the layout and the band, so the band fits the lines
    // exactly as they are placed.
    const ResultLayout layout = layoutResultScreen(messageBox, scale, verdictBox, scoreBox, width, height);
    // The band is drawn before the lines so that they appear over it.
    shade.draw(resultBand(layout, messageBox, scoreBox, width, height), kResultBand, width, height);
    draw(text, program, message, layout.message, kResultColor);
    if (!verdict.empty())
        draw(text, program, verdict, layout.verdict, blueScore > redScore ? kBlueOnLight : kRedOnLight);
    draw(text, program, score, layout.score, kResultColor);
}
