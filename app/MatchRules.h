#pragma once

#include <functional>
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

// Shown after the clock ran out, while stillShown() says so (the player has not asked for
// another match) and the window is not asked to close.
void runEndOfMatchScreen(Scene& scene, const Match& match, const std::function<bool()>& stillShown);
// One frame of it (for tests): clear, result text, events, swap.
void drawEndOfMatchFrame(Scene& scene, const Match& match);
