#pragma once

#include "sim/Match.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Snapshots of a replayed match at a fixed interval of ticks, from tick 0 on without gaps, so
// that a viewer reaches any tick by restoring the snapshot at or before it and simulating less
// than one interval.
//
// Memory: a snapshot of a match is about 560 bytes, so one a second is about 2 MiB an hour of
// replay and 48 MiB for the longest (24 hours). The index holds at most kMemoryBudgetBytes
// (64 MiB); should it reach that, it keeps every other snapshot and doubles its interval, so a
// seek then simulates up to two intervals' worth.
class ReplayIndex {
public:
    static constexpr int64_t kInterval = kTicksPerSecond; // ticks between snapshots
    static constexpr size_t kMemoryBudgetBytes = size_t{64} << 20;

    // The first snapshot will be of tick `firstTick` (a taken-over match starts later than 0).
    explicit ReplayIndex(int64_t firstTick = 0, size_t memoryBudgetBytes = kMemoryBudgetBytes)
        : first(firstTick), budget(memoryBudgetBytes)
    {
    }

    int64_t interval() const { return spacing; }
    // The tick of the last snapshot; -1 while there is none.
    int64_t lastTick() const { return first + static_cast<int64_t>(snapshots.size()) * spacing - spacing; }
    // Keeps the match's state when it stands at the next tick the index lacks; true if it did.
    bool offer(const Match& match);
    // The latest snapshot at or before `tick` and its tick; nullptr while the index is empty.
    const MatchSnapshot* atOrBefore(int64_t tick, int64_t& snapshotTick) const;

    size_t bytes() const { return held; }
    size_t size() const { return snapshots.size(); }

private:
    void thinOut();

    int64_t first;
    size_t budget;
    int64_t spacing = kInterval;
    size_t held = 0;
    std::vector<MatchSnapshot> snapshots; // [i]: the state after tick first + i * spacing
};
