#pragma once

#include <set>

// The benchmarks' scripted players: both cars on the throttle all the time, weaving, with a
// boost and a jump each now and then. The pattern repeats every 240 steps (4 s), long enough
// to cross half the pitch. Returns the GLFW keys held during the given step or frame.
std::set<int> drivingKeysAt(int step);

constexpr int kDrivingScriptSteps = 240;
