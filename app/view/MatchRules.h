#pragma once

#include <string>

// The result line of a finished match.
struct MatchResult {
    std::string text;
    float xFraction; // of the window width
    float scale;
};
MatchResult matchResult(int blueScore, int redScore);
