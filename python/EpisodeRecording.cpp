/*
 * Records a match's controls as runs of identical packed control pairs. A replay file is made only
 * on request, by playing the lead's idle ticks and then every run on a fresh match. Once add or
 * lose has marked the recording lost, the first reason given is the one write reports. write
 * compares the replayed match's state hash with the recorded one before it adds its idle tail.
 */
#include "python/EpisodeRecording.h"

#include "sim/ReplayFile.h"

void EpisodeRecording::clear(int64_t leadTicks)
{
    lead = leadTicks;
    kept = 0;
    runs.clear();
    lost.clear();
}

void EpisodeRecording::add(const CarControls& blue, const CarControls& red)
{
    if (!lost.empty())
        return;
    const PackedControls packedBlue = packControls(blue);
    const PackedControls packedRed = packControls(red);
    // Only throttle and steer are compared, since a value the grid would move means the replay
    // would play a different match. The tick number counts the lead: lead 0 with 9 kept ticks
    // names tick 10.
    const CarControls exactBlue = clampedControls(blue), exactRed = clampedControls(red);
    const CarControls onGridBlue = unpackControls(packedBlue), onGridRed = unpackControls(packedRed);
    if (exactBlue.throttle != onGridBlue.throttle || exactBlue.steer != onGridBlue.steer ||
        exactRed.throttle != onGridRed.throttle || exactRed.steer != onGridRed.steer) {
        lost = "tick " + std::to_string(ticks() + 1) +
               " ran with a throttle or steering between a replay's steps of 1/127 (ovu.quantised gives "
               "controls a replay keeps)";
        return;
    }
    if (ticks() >= kMaxReplayTicks) {
        lost = "the match ran longer than a replay can hold";
        return;
    }
    // When the packed pair matches the last run, that run grows by one tick instead of a new run
    // being added.
    if (!runs.empty() && runs.back().blue == packedBlue && runs.back().red == packedRed)
        ++runs.back().ticks;
    else
        runs.push_back({1, packedBlue, packedRed});
    ++kept;
}

void EpisodeRecording::lose(const std::string& why)
{
    if (lost.empty())
        lost = why;
}

bool EpisodeRecording::write(const std::string& path, const MatchSettings& settings, uint64_t stateHash,
                             int idleAfter, std::string& error) const
{
    if (!lost.empty()) {
        error = "no replay can be written: " + lost;
        return false;
    }
    Match match(settings);
    Replay replay(settings);
    auto play = [&](const CarControls& blue, const CarControls& red) {
        match.tick(blue, red);
        replay.recordTick(match, blue, red);
    };
    for (int64_t t = 0; t < lead; ++t)
        play({}, {});
    for (const ReplayRun& run : runs) {
        const CarControls blue = unpackControls(run.blue), red = unpackControls(run.red);
        for (uint32_t t = 0; t < run.ticks; ++t)
            play(blue, red);
    }
    if (match.stateHash() != stateHash) {
        error = "no replay can be written: the recorded controls do not lead to the match's state";
        return false;
    }
    // The idle tail comes after the hash check, which is of the recorded match as it stands. It
    // stops early when the match ends or reaches a replay's length.
    for (int t = 0; t < idleAfter && !match.isOver() && match.ticks() < kMaxReplayTicks; ++t)
        play({}, {});
    replay.finish(match);
    return writeReplayFile(path, replay, error);
}
