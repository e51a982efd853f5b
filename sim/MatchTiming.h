#pragma once

#include "arena/Arena.h"

#include <cstdint>

// Match time in ticks of the fixed physics step: 60 ticks are one second of play.
constexpr int kTicksPerSecond = arena::kTicksPerSecond;
constexpr int64_t kKickoffTicks = 318;         // 5.3 s: countdown 5..0, then play resumes
constexpr int64_t kPickupCooldownTicks = 600;  // 10 s before a taken bottle stands again
constexpr int64_t kJumpLockTicks = 150;        // 2.5 s after a jump before the next

// A goal replay (when the match has them): after the goal's banner, the last seconds before the
// goal are shown again at half speed, then the kick-off begins. Its length never changes, so
// every game that runs the match agrees on every tick; a skip ends it early.
constexpr int64_t kGoalBannerTicks = 90;        // 1.5 s: the banner shows the goal
constexpr int64_t kGoalReplaySourceTicks = 240; // 4 s before the goal are shown again
constexpr int64_t kGoalReplayTicks = 2 * kGoalReplaySourceTicks; // ... at half speed
constexpr int64_t kGoalReplayPhaseTicks = kGoalBannerTicks + kGoalReplayTicks;
