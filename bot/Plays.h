#pragma once

#include "bot/PitchView.h"

#include <glm/glm.hpp>

// What the bot means to do this tick: where to drive and how.
struct Plan {
    glm::vec2 target{0.0f};   // on the pitch as the bot sees it (it attacks +z)
    float wantedSpeed = 0.0f; // units/s towards the target at most; 0: as fast as it goes
    bool shooting = false;    // lined up behind the ball, driving through it
};

// How the bot plays this tick's ball.
struct PlayStyle {
    float aimNoise = 0.0f; // units sideways inside the goal the shot aims off by
    bool linedUp = false;  // the last plan was a shot: keep to it a little longer
};

// The play for the ball as the bot sees it: back between the ball and its own goal when the
// other car is nearer a ball on the bot's half (or the ball comes at its goal) and the bot is
// not already on the goal side of it; otherwise behind the ball on the line to the other goal
// and through it, by way of a standing bottle on the way when boost runs low.
Plan choosePlay(const PitchView& pitch, const PlayStyle& style);
