#pragma once

#include <string>

struct ScreenBox;
class ScreenShade;
class Shader;
class TextRenderer;

// The heads-up and result texts, drawn where HudLayout places them in a width x height window
// (the text program's projection in window pixels).

// Blue score, clock and red score, each inside its field of the scoreboard.
void drawScoreboardTexts(TextRenderer& text, Shader& program, int blueScore, int redScore, const std::string& clock,
                         int width, int height);

// The kick-off countdown in the middle of a player view, rimmed in a dark colour so that it
// reads over the bright pitch and sky.
void drawCountdown(TextRenderer& text, Shader& program, int countdown, const ScreenBox& view);

// The result message (at the given x fraction and scale where it fits) with the final score
// "blue : red" below it, both on a light band across the window.
void drawResultTexts(TextRenderer& text, Shader& program, const ScreenShade& shade, const std::string& message,
                     float xFraction, float scale, int blueScore, int redScore, int width, int height);
