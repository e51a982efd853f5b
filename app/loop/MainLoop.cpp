#include "app/loop/MainLoop.h"

#include <algorithm>
#include <cmath>

TickControls devicesControls(const Match&, const TickControls& devices)
{
    return devices;
}

void restartLoopClock(LoopState& loop, double now)
{
    loop.lastTime = now;
    loop.now = now;
    loop.deltaTime = 0.0;
    loop.tickAccumulator = 0.0;
    loop.ticksThisFrame = 0;
    loop.paused = false;
    loop.fpsBase = now;
    loop.frameCount = 0;
}

int owedTicks(LoopState& loop, double now, bool matchRuns)
{
    loop.paused = !matchRuns;
    loop.now = now;
    loop.deltaTime = loop.paused ? 0.0 : now - loop.lastTime;
    loop.lastTime = now;
    loop.tickAccumulator += loop.deltaTime / kTickSeconds;
    const double whole = std::floor(loop.tickAccumulator);
    // Drop time beyond 15 ticks a frame, so a stall cannot snowball into ever longer frames.
    loop.tickAccumulator -= whole;
    return static_cast<int>(std::min<double>(whole, kMaxTicksPerFrame));
}

void countFrame(LoopState& loop, double now)
{
    loop.frameCount += 1;
    if (now - loop.fpsBase > 1.0) {
        loop.framesPerSecond = loop.frameCount;
        loop.frameCount = 0;
        loop.fpsBase += 1.0; // the window moves by exactly one second, not to now
    }
}
