#pragma once

#include "sim/Match.h"
#include "sim/Replay.h"

#include <cstdint>
#include <string>
#include <vector>

// The controls a match ran with, as runs (a compare and an add per tick), from a point that a
// fresh match reaches by standing idle for `lead` ticks (a new match's opening kick-off, or
// nothing). Made into a replay file only when asked, by playing it again from a fresh match:
// the recording itself costs no state hashes while the match runs.
class EpisodeRecording {
public:
    // Starts again: a fresh match stands idle for `lead` ticks before the first kept tick.
    void clear(int64_t lead);
    // After a tick that ran with these controls: kept on the replay's grid, and `exact` false
    // when that grid changed them (the replay would then play a different match).
    void add(const CarControls& blue, const CarControls& red);
    // Something that controls cannot say happened to the match (a restore, a staged body);
    // the recording cannot be written from then on, for this reason.
    void lose(const std::string& why);

    int64_t ticks() const { return lead + kept; } // of the whole replay
    bool writable() const { return lost.empty(); }
    const std::string& whyNot() const { return lost; }

    // Plays the recording on a fresh match of these settings and writes the replay to `path`.
    // `stateHash` is the hash of the recorded match now: a replay that does not arrive there
    // is not written. `idleAfter` idle ticks are added at the end (to let a goal that has
    // crossed the line count). False with a one-line `error`.
    bool write(const std::string& path, const MatchSettings& settings, uint64_t stateHash, int idleAfter,
               std::string& error) const;

private:
    int64_t lead = 0;
    int64_t kept = 0;
    std::vector<ReplayRun> runs;
    std::string lost;
};
