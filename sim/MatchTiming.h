#pragma once

#include "arena/Arena.h"

#include <cstdint>

// Match time in ticks of the fixed physics step: 60 ticks are one second of play.
constexpr int kTicksPerSecond = arena::kTicksPerSecond;
constexpr int64_t kKickoffTicks = 318;         // 5.3 s: countdown 5..0, then play resumes
constexpr int64_t kPickupCooldownTicks = 600;  // 10 s before a taken bottle stands again
constexpr int64_t kJumpLockTicks = 150;        // 2.5 s after a jump before the next
