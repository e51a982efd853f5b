#pragma once

#include "effects/TextRenderer.h"

#include <glm/glm.hpp>

#include <string>

// Where the heads-up texts and the boost gauges go in a window of any size. Pure functions:
// texts come in measured at scale 1 (TextRenderer::measureText; boxes grow linearly with the
// scale), placements go out in text space, window pixels from the lower-left corner.

// A rectangle in text space.
struct ScreenBox {
    float left, bottom, right, top;
};

// Pen start (baseline) and scale for TextRenderer::renderText.
struct TextPlacement {
    float x, y, scale;
};

// The largest scale, up to `scale`, at which the text drawn from (x, y) stays inside `box`;
// the anchor never moves. 0 when no scale fits.
TextPlacement fitAtAnchor(const TextBox& text, float x, float y, float scale, const ScreenBox& box);

// The three fields of the score panel, each less a padding, so that texts inside them keep
// visible space from each other and from the panel's lines.
struct ScoreboardBoxes {
    ScreenBox blue, clock, red;
};
ScoreboardBoxes scoreboardBoxes(int width, int height);

// The text centred in the box both ways, its ink `heightShare` of the box's height, or narrower
// where the box is too narrow for that. Scale 0 for an empty text or box.
TextPlacement centreInBox(const TextBox& text, const ScreenBox& box, float heightShare);

// Scores and clock each centred in its own field, at a size proportional to the field: the clock's
// digits 0.8 as high as the scores'.
struct ScoreboardLayout {
    TextPlacement blueScore, clock, redScore;
};
ScoreboardLayout layoutScoreboard(const TextBox& blueScore, const TextBox& clock, const TextBox& redScore, int width,
                                  int height);

// Under the score panel on a team's side (0 blue, 1 red): the box of the label that names a
// computer car's level.
ScreenBox computerLabelBox(int team, int width, int height);

// A player view in text space: the upper half of the window for view 0, the lower half for
// view 1, or the whole window when one view fills it.
ScreenBox playerViewBox(int view, int width, int height, bool wholeWindow);

// The kick-off countdown centred in a player view, its digit a fixed share of the view's height
// (narrower only where the view is too narrow); with the width of its dark rim.
struct CountdownLayout {
    TextPlacement digit;
    float outline;
};
CountdownLayout layoutCountdown(const TextBox& digit, const ScreenBox& view);

// The result screen, every line centred on the window's middle with a margin of 5 % of the
// width on each side: the message at half the height, at `scale` or the largest scale that fits;
// below it, smaller, the player's verdict against the computer ("You won!"; none when empty),
// then the final score.
struct ResultLayout {
    TextPlacement message, verdict, score;
};
ResultLayout layoutResultScreen(const TextBox& message, float scale, const TextBox& verdict, const TextBox& score,
                                int width, int height);

// The light band across the window that the result's texts stand on, over the dimmed last
// picture of the match: at least the middle of the window, and the texts with a margin.
ScreenBox resultBand(const ResultLayout& layout, const TextBox& message, const TextBox& score, int width, int height);

// "2 : 1": blue's goals, then red's.
std::string finalScoreText(int blueScore, int redScore);

// The boost gauge of a player view: a dial of kGaugeSweep radians in the view's lower-right
// corner, its bar running clockwise from the lower left (empty) over the top to the lower right
// (full). Sizes in window pixels.
struct GaugeLayout {
    float outerRadius;
    float ringWidth;
    glm::vec2 centre; // from the view's lower-left corner, y up
};
// For createArcGeometry, whose angles run from +x towards +z: z points down the screen, so
// these are the lower left (135 degrees) and 270 degrees clockwise as a player sees it.
constexpr float kGaugeStart = 2.3561945f;
constexpr float kGaugeSweep = 4.712389f;
GaugeLayout gaugeLayout(int width, int height);

// Heads-up space transform of the gauge geometry (createArcGeometry in the x-z plane, seen from
// +y: x to the right and z down the screen, so it stays front-facing) for a view `viewHeight`
// pixels high in a window `height` pixels high (half of it for a split view, all of it for a
// single one): heads-up space squashes the view's picture to its height, so the matrix
// stretches it back to a round dial.
glm::mat4 gaugeMatrix(const GaugeLayout& gauge, int height, int viewHeight);

// How much of the gauge's bar is lit: 0 for an empty boost store, 1 for a full one.
float gaugeLevel(float boost);
