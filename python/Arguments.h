#pragma once

#include "bot/BotLevel.h"
#include "python/VecEnv.h"
#include "sim/Match.h"

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <vector>

// Python values read for the module, each refused with a ValueError that names the argument
// (never a cast message). Error texts are built only for bad input: valid calls are cheap.

// A finite number (anything float() takes but text).
double numberOf(const pybind11::handle& value, const char* what);
// n finite numbers from a sequence.
void numbersOf(const pybind11::handle& value, size_t n, const char* what, double* out);
// A whole number (int, NumPy integer or anything with __index__, not bool) within [low, high].
long long wholeNumberOf(const pybind11::handle& value, const char* what, long long low, long long high);
// A seed: a whole number from 0 to 2**64 - 1.
uint64_t seedOf(const pybind11::handle& value, const char* what);
// Text, for names.
std::string textOf(const pybind11::handle& value, const char* what);
// A path as str or os.PathLike (pathlib.Path), as a file name.
std::string pathOf(const pybind11::handle& value, const char* what);

CarControls controlsOf(const pybind11::handle& value, const char* car);
int carOf(const pybind11::handle& car);
BotLevel levelOf(const pybind11::handle& text);
double minutesOf(const pybind11::handle& minutes);
MatchSnapshot snapshotOf(const pybind11::handle& data);
// A body's state from Python values; a position outside the arena's walls is refused.
BodyState bodyOf(const pybind11::handle& position, const pybind11::handle& rotation,
                 const pybind11::handle& velocity, const pybind11::handle& spin);

// Reward weights as a dict with the names in Python's spelling, and back (None: unchanged).
pybind11::dict weightsDict(const RewardWeights& weights);
RewardWeights weightsOf(const pybind11::handle& value, RewardWeights weights);
