#pragma once

#include "play/Driver.h"

#include <cstdint>

// A restless pretend player: holds a random choice of throttle, steering, boost and jump for a
// few ticks, then picks again. The same seed gives the same controls on every machine (its own
// generator, no library distribution), whatever the match does.
class RandomDriver : public Driver {
public:
    explicit RandomDriver(uint64_t seed);

    CarControls next(const Match& match) override;

private:
    uint64_t random();
    int below(int n); // 0 .. n-1

    uint64_t stateBits;
    CarControls held;
    int ticksLeft = 0;
};
