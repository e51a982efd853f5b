/*
 * Drives with seeded pseudo-random controls, holding each pick for a random number of ticks. next
 * ignores the match, so the controls depend only on the seed and how many times it was asked.
 */
#include "play/RandomDriver.h"

namespace {
constexpr int kShortestHold = 4; // ticks
constexpr int kHoldSpread = 27;  // ticks: holds last 4..30 ticks
}

RandomDriver::RandomDriver(uint64_t seed) : stateBits(seed) {}

// splitmix64: tiny, well mixed and the same everywhere.
uint64_t RandomDriver::random()
{
    uint64_t z = (stateBits += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

int RandomDriver::below(int n)
{
    return static_cast<int>(random() % static_cast<uint64_t>(n));
}

CarControls RandomDriver::next(const Match&)
{
    if (ticksLeft-- > 0)
        return held;
    ticksLeft = kShortestHold + below(kHoldSpread);
    // Mostly forward, as players are.
    static constexpr float kThrottles[5] = {1.0f, 1.0f, 1.0f, 0.0f, -1.0f};
    static constexpr float kSteers[5] = {-1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    held = CarControls();
    held.throttle = kThrottles[below(5)];
    held.steer = kSteers[below(5)];
    // Each draw is separate: boost comes in one pick of six, jump in one of twelve.
    held.boost = below(6) == 0;
    held.jump = below(12) == 0;
    return held;
}
