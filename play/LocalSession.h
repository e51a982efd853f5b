#pragma once

#include "play/Driver.h"
#include "play/MatchSession.h"
#include "play/TickClock.h"

#include <memory>

struct LocalSessionOptions {
    MatchSettings settings;
    // Not empty: the match starts from this state (a match taken over from a replay, a drill),
    // and so does its recording.
    MatchSnapshot start;
    int64_t tickLimit = -1; // at least 0: the session ends at this tick of the match, whatever the clock says
    // Keep a recording. Its controls are quantised as a replay keeps them, and the match runs
    // with exactly those, so that the replay re-simulates it; without a recording the match
    // gets the drivers' controls as they are.
    bool record = true;
};

// A match played in this process: the match, one driver per car and the recorder.
class LocalSession : public MatchSession {
public:
    LocalSession(const LocalSessionOptions& options, std::unique_ptr<Driver> blue, std::unique_ptr<Driver> red);

    // The driver of car `car` (0 blue, 1 red), to hand a player's controls to.
    Driver& driver(int car) { return *drivers[car == 0 ? 0 : 1]; }

    void restartClock(double now) override { clock.restart(now); }
    int owedTicks(double now, bool running = true) override { return clock.owe(now, running); }
    const TickClock& tickClock() const { return clock; }
    TickClock& tickClock() { return clock; }

    bool advance() override;
    const Match& match() const override { return game; }
    std::vector<MatchEvent> takeEvents() override;
    CarControls controlsRan(int64_t tick, int car) const override;
    bool ended() const override;
    SessionResult result() const override;
    Replay recording() const override;
    // The recording stopped short of the match: it ran longer than a replay holds (24 hours).
    bool recordingFull() const { return records && recorded.startTick() + recorded.ticks() < game.ticks(); }

protected:
    // For a session that moves its match elsewhere (a replay seeking): the match itself.
    Match& matchToChange() { return game; }

private:
    Match game;
    int64_t tickLimit;
    bool records;
    std::unique_ptr<Driver> drivers[2];
    TickClock clock;
    Replay recorded;
    std::vector<MatchEvent> pending;
    CarControls lastControls[2];
};
