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

// A computer car's label ("Computer: Hard") centred in its box, white with a dark rim to read
// over the pitch and the sky.
void drawComputerLabel(TextRenderer& text, Shader& program, const std::string& label, const ScreenBox& box);

// The kick-off countdown in the middle of a player view, rimmed in a dark colour so that it
// reads over the bright pitch and sky.
void drawCountdown(TextRenderer& text, Shader& program, int countdown, const ScreenBox& view);

// The result message (at `scale` where it fits), the player's verdict against the computer in the
// winner's colour (none when empty) and the final score "blue : red", one under the other and each
// centred, on a light band across the window.
void drawResultTexts(TextRenderer& text, Shader& program, const ScreenShade& shade, const std::string& message,
                     float scale, const std::string& verdict, int blueScore, int redScore, int width, int height);
