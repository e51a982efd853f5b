#pragma once

#include "sim/Controls.h"

#include <set>

// The benchmarks' scripted players: both cars on the throttle all the time, weaving, with a
// boost and a jump each now and then. The pattern repeats every 240 steps (4 s), long enough
// to cross half the pitch.
constexpr int kDrivingScriptSteps = 240;

// The GLFW keys held during the given step or frame, for benchmarks that run the game's frames.
std::set<int> drivingKeysAt(int step);

// The same players as the controls of car 0 (blue) or 1 (red), for the headless benchmarks.
CarControls drivingControlsAt(int step, int car);
