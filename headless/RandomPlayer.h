#pragma once

#include "sim/Controls.h"

#include <cstdint>

// A restless pretend player: holds a random choice of throttle, steering, boost and jump
// for a few ticks, then picks again. The same seed gives the same controls on every machine
// (its own generator, no library distribution).
class RandomPlayer {
public:
    explicit RandomPlayer(uint64_t seed);

    CarControls next();

private:
    uint64_t random();
    int below(int n); // 0 .. n-1

    uint64_t stateBits;
    CarControls held;
    int ticksLeft = 0;
};
