#pragma once

#include <functional>

// The menus' own widgets, in the game's style, for the page being built (inside an ImGui
// window of the current frame).

// A full-width button of the page's column.
bool bigButton(const char* label);

// A heading in the banner's gold at `scale` times the text's size, centred in the column.
void centredHeading(const char* text, float scale);

// A choice among `count` labels as large tiles, as many to a row as fit the column: the chosen
// one filled (in `colours[i]` RGBA when given, else the gold), the others as plain buttons.
// `afterFirst` runs right after the first tile (a page puts its focus there). Returns whether
// the choice changed.
bool choiceTiles(const char* id, const char* const* labels, int count, int& chosen,
                 const float (*colours)[4] = nullptr, const std::function<void()>& afterFirst = {});

// The game's name as its logo, its letters in the teams' colours and the gold, centred at
// `centreX` with its top at `top`, `height` pixels high, behind every panel.
void drawLogo(float centreX, float top, float height);
