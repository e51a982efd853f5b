#pragma once

#include "play/LocalSession.h"
#include "play/ReplayIndex.h"

#include <memory>
#include <vector>

class ReplayDriver;

// A goal of a replay as it was read: the tick whose end saw it scored, and who scored it.
struct ReplayGoal {
    int64_t tick = 0;
    int scorer = 0; // 0 blue, 1 red
};

// A recorded match played back: a fresh match from the replay's settings, both cars driven by
// its recorded controls, its stored hashes checked as it goes. It ends with the recording (or
// earlier, when the match comes to its end first: then it differs). A replay recorded by a game
// that simulates differently still plays to its end; it is reported, not stopped.
//
// It can jump to any tick: a second match reads the replay ahead of the one shown, keeping
// snapshots in an index (and noting the goals), so a seek restores one snapshot and plays at
// most an interval of ticks.
class ReplaySession : public LocalSession {
public:
    explicit ReplaySession(Replay replay);
    ~ReplaySession() override;

    const Replay& replay() const { return *played; }
    // A stored hash did not match, or the match ended before the recording did.
    bool differs() const { return firstDifference >= 0; }
    int64_t differsFromTick() const { return firstDifference; } // the match's tick; -1 while it agrees

    bool advance() override;
    SessionResult result() const override;
    Replay recording() const override { return *played; }

    // The match's ticks at the replay's start and end (a taken-over match starts later than 0).
    int64_t startTick() const { return played->startTick(); }
    int64_t endTick() const { return played->startTick() + played->ticks(); }
    // For drivers that drive from the recording too.
    const std::shared_ptr<const Replay>& sharedReplay() const { return played; }

    // Shows the match after tick `tick` (clamped to startTick()..endTick()): the snapshot at or
    // before it, then the ticks up to it. The events of the ticks jumped over, and any not yet
    // taken, are dropped. Reads the replay ahead as far as it needs to first.
    void seek(int64_t tick);
    // Reads up to `ticks` more ticks of the replay into the index (the game spends a little of
    // each frame on it, so the timeline's goals fill in); false once the whole replay is read.
    bool readAhead(int64_t ticks);
    bool fullyRead() const { return readTo >= endTick() || readerStopped; }
    // The goals of the ticks read so far (all of them once fullyRead()), in tick order.
    const std::vector<ReplayGoal>& goals() const { return goalsRead; }
    const ReplayIndex& seekIndex() const { return index; }

    // A match to play on from the one shown (taking it over): the replay's settings, the state
    // shown as its start (clock and score as they stand), recorded from there.
    LocalSessionOptions takeOver() const;

private:
    explicit ReplaySession(std::shared_ptr<const Replay> replay);
    void checkHash();
    void noteRead(const Match& match);

    std::shared_ptr<const Replay> played;
    int64_t firstDifference = -1;
    ReplayIndex index;
    std::unique_ptr<Match> reader; // reads ahead of the match shown
    ReplayCursor readerCursor;
    int64_t readTo; // the match's ticks up to this one are read: their goals and snapshots are known
    bool readerStopped = false;
    int lastGoalsRead = 0;
    int lastBlueRead = 0;
    std::vector<ReplayGoal> goalsRead;
};
