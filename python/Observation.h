#pragma once

#include "bot/ObservationRow.h"
#include "sim/Match.h"

// Fills row[0 .. kObservationSize) for car k (0 blue, 1 red) with what a learning player sees
// of the match as it is now (bot/ObservationRow.h has the layout); minutes is the match's length.
void observe(const Match& match, int k, double minutes, float* row);

// Shaping terms of a step's reward, for car k, from the state after the step.
struct Shaping {
    float carToBall = 0.0f;  // the car's velocity towards the ball / 100
    float ballToGoal = 0.0f; // the ball's velocity towards the goal the car attacks / 100
};
Shaping shapingOf(const Match& match, int k);
