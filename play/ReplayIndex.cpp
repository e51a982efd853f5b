/*
 * Keeps match snapshots at a fixed spacing and answers seeks by index arithmetic; halving the list
 * when over budget keeps the positions evenly spaced from the first tick.
 */
#include "play/ReplayIndex.h"

#include <algorithm>

bool ReplayIndex::offer(const Match& match)
{
    // Only the exact next due tick is taken: with first 0 and spacing 60, after ticks 0 and 60
    // only tick 120 is accepted.
    if (match.ticks() != (snapshots.empty() ? first : lastTick() + spacing))
        return false;
    snapshots.push_back(match.snapshot());
    held += snapshots.back().bytes.size();
    if (held > budget && snapshots.size() > 2)
        thinOut();
    return true;
}

const MatchSnapshot* ReplayIndex::atOrBefore(int64_t tick, int64_t& snapshotTick) const
{
    if (snapshots.empty())
        return nullptr;
    const int64_t i =
        std::min<int64_t>(std::max<int64_t>(tick - first, 0) / spacing, static_cast<int64_t>(snapshots.size()) - 1);
    snapshotTick = first + i * spacing;
    return &snapshots[static_cast<size_t>(i)];
}

// Keeps the snapshots at even positions: the same fixed interval, twice as long.
void ReplayIndex::thinOut()
{
    std::vector<MatchSnapshot> kept;
    kept.reserve(snapshots.size() / 2 + 1);
    held = 0;
    for (size_t i = 0; i < snapshots.size(); i += 2) {
        held += snapshots[i].bytes.size();
        kept.push_back(std::move(snapshots[i]));
    }
    snapshots = std::move(kept);
    spacing *= 2;
}
