#pragma once

#include <string>

class Match;
class Scene;

// The result line of a finished match.
struct MatchResult {
    std::string text;
    float xFraction; // of the window width
    float scale;
};
MatchResult matchResult(int blueScore, int redScore);

// Shown after the clock ran out, until the window is asked to close.
void runEndOfMatchScreen(Scene& scene, const Match& match);
// One frame of it (for tests): clear, result text, events, swap.
void drawEndOfMatchFrame(Scene& scene, const Match& match);
