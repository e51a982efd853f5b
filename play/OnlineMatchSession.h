#pragma once

#include "net/OnlineSession.h"
#include "play/Driver.h"
#include "play/MatchSession.h"

#include <memory>
#include <vector>

// Online play as one more way to play a match: the online session (net/OnlineSession.h) runs
// the link, the rollback and the rematches; this gives it the local car's controls from a
// driver and shows its present like any other session. The frame's loop is the usual one, with
// frameDone() at its end, which sends what the other game needs:
//
//   int owed = session.owedTicks(now);
//   for (int i = 0; i < owed && session.advance(); ++i)
//       ...
//   session.frameDone(now);
//
// The online clock never stands still: a paused frame still receives and sends, it just runs no
// tick. A rematch starts a new match in the same session: ended() is false again.
class OnlineMatchSession : public MatchSession {
public:
    // `local` drives the online session's local car (localCar()); setDriver() changes it (a
    // driver that remembers, for a rematch).
    OnlineMatchSession(OnlineSession& online, std::unique_ptr<Driver> local);

    Driver& driver() { return *local; }
    void setDriver(std::unique_ptr<Driver> driver) { local = std::move(driver); }
    OnlineSession& online() { return session; }
    const OnlineSession& online() const { return session; }

    void restartClock(double) override {}
    int owedTicks(double now, bool running = true) override;
    bool advance() override;
    void frameDone(double now) override;
    const Match& match() const override;
    std::vector<MatchEvent> takeEvents() override;
    // The same events with their ticks and whether each tick was confirmed when heard.
    std::vector<SessionEvent> takeSessionEvents();
    CarControls controlsRan(int64_t tick, int car) const override;
    bool ended() const override;
    SessionResult result() const override;
    Replay recording() const override { return session.recording(); }

private:
    OnlineSession& session;
    std::unique_ptr<Driver> local;
    Match nothingYet; // shown before the first match begins
};
