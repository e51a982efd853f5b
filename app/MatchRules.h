#pragma once

#include <string>

class ParticleSystem;
class Scene;

enum class Team { Blue, Red };

// Once per tick before driving: a ball reported in a goal counts for the other team.
// At most one goal a tick; a flag still set is handled in the next tick.
void checkForGoal(ParticleSystem& foam);

// Counts one goal for the team and restarts play with a kick-off and a foam burst at the ball.
void scoreGoal(Team team, ParticleSystem& foam);

// Once per frame before the ticks: a recorded pick-up fills that car's boost. One car a frame.
void applyPickups();

// Bottle k stands on the pitch again once more than 10 s have passed since it was taken.
bool isBottleShown(int k, double now);

// The result line of a finished match.
struct MatchResult {
    std::string text;
    float xFraction; // of the window width
    float scale;
};
MatchResult matchResult(int blueScore, int redScore);

// Shown after the clock ran out, until the window is asked to close.
void runEndOfMatchScreen(Scene& scene);
// One frame of it (for tests): clear, result text, events, swap.
void drawEndOfMatchFrame(Scene& scene);
