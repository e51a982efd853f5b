#pragma once

#include "bot/MatchView.h"

#include <cstddef>

// What a learning player sees of a match, from its own car's side: a fixed-size row of floats,
// normalised so that values in play stay roughly within [-1, 1]. For the red car every
// position, direction and velocity is turned half a turn about the vertical axis (x and z
// negated), so red sees itself attacking +z exactly as blue does and one policy can play either
// car. The layout (offsets into the row):
//   0  ball position / 100            3  ball velocity / 100        6  ball spin / 10
//   9  own car: position / 100 (3), forward axis (3), up axis (3), velocity / 100 (3),
//      spin / 10 (3), boost / 100, jump ready (1 or 0)
//   26 the other car, the same 17 values
//   43 ball position relative to the own car, along the car's own x, y, z axes, / 100
//   46 ball velocity relative to the own car's, along the car's axes, / 100
//   49 the centre of the goal it attacks relative to the own car, along the car's axes, / 100
//   52 kick-off running (1 or 0)
//   53 share of the match clock left (1 at the start, 0 at the end)
// The Python module hands out these rows, and the learned level reads them: a change here
// changes what a trained policy sees.
constexpr size_t kObservationSize = 54;
constexpr size_t kCarObservationSize = 17;
constexpr size_t kClockShareOffset = 53;

// Fills row[0 .. kObservationSize) for car k (0 blue, 1 red) from what a player sees;
// minutes is the match's length (0: the clock's share reads 0).
void observeView(const MatchView& view, int k, double minutes, float* row);
