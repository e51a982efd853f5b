#pragma once

#include "sim/MatchEvent.h"

#include <string>

// The result line of a finished match, drawn centred at `scale` where it fits.
struct MatchResult {
    std::string text;
    float scale;
};
MatchResult matchResult(int blueScore, int redScore);

// What the result says to a player against the computer, who drives `player`'s car: "You won!"
// or "You lost"; nothing for a draw, which the result line already says.
std::string playerVerdict(int blueScore, int redScore, Team player);
