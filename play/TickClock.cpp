#include "play/TickClock.h"

#include "arena/Arena.h"

#include <algorithm>
#include <cmath>

void TickClock::restart(double now)
{
    last = now;
    leftover = 0.0;
    lastFrameSeconds = 0.0;
}

int TickClock::owe(double now, bool running)
{
    lastFrameSeconds = running ? now - last : 0.0;
    last = now;
    leftover += lastFrameSeconds * rate / arena::kTickSeconds;
    const double whole = std::floor(leftover);
    // Drop time beyond 15 ticks a frame, so a stall cannot snowball into ever longer frames.
    leftover -= whole;
    return static_cast<int>(std::min<double>(whole, arena::kMaxTicksPerFrame));
}
