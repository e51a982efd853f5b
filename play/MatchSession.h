#pragma once

#include "sim/Match.h"
#include "sim/Replay.h"

#include <cstdint>
#include <string>
#include <vector>

// How a session ended: not yet, its match came to its end (the clock ran out, or the ticks it
// was asked to play were played), or it failed (online: a desync, a lost connection).
enum class SessionEnd { Playing, Finished, Failed };

// What a session ended with.
struct SessionResult {
    SessionEnd end = SessionEnd::Playing;
    int blueGoals = 0;
    int redGoals = 0;
    int64_t ticks = 0;   // ticks of the match shown
    uint64_t hash = 0;   // its state hash after them
    std::string problem; // Failed: one line for the player ("Desync at tick 310", "Connection lost")
    int forfeitWinner = -1; // online: the car (0 blue, 1 red) whose player stayed when the other left
};

// One way of playing a match: at one keyboard, against the computer, watching the computer, a
// replay, online. The game, ovu-sim and the Python module all drive a match through this, the
// same way each frame:
//
//   int owed = session.owedTicks(now);
//   for (int i = 0; i < owed && session.advance(); ++i)
//       react to session.takeEvents(), show session.match();
//   session.frameDone(now);
//
// The session knows no window, device or sound. Its drivers give the controls (a player's
// devices reach it through an InputDriver set before each tick). A session that plays against
// another game (rollback) may show a predicted present: match() is what to show now, while
// takeEvents() hands out each event once, the goals only once their tick is certain, and
// advance() may refuse for a while (waiting for the other side).
class MatchSession {
public:
    virtual ~MatchSession() = default;

    // The clock starts afresh at `now` (s): a new match, or the end of a pause.
    virtual void restartClock(double now) = 0;
    // The ticks the frame at `now` owes (60 a second, at most kMaxTicksPerFrame; time beyond is
    // dropped). `running` false: the match stands still (paused) and its time is owed to nobody.
    // A session may owe fewer (online, while this side runs ahead of the other).
    virtual int owedTicks(double now, bool running = true) = 0;

    // One tick with the drivers' controls. False, running nothing, when the session has ended or
    // cannot run a tick now (online: too far ahead of the other side).
    virtual bool advance() = 0;
    // The frame's ticks are run: a session that plays against another game sends what that
    // game needs now. Nothing for the others.
    virtual void frameDone(double /*now*/) {}

    // The match to show.
    virtual const Match& match() const = 0;
    // What happened since the last call, each event exactly once, in tick order.
    virtual std::vector<MatchEvent> takeEvents() = 0;
    // The controls car `car` (0 blue, 1 red) drove tick `tick` with, for the last tick run (the
    // engine sound and the pads' rumble follow them); neutral for any other tick.
    virtual CarControls controlsRan(int64_t tick, int car) const = 0;

    virtual bool ended() const = 0;
    virtual SessionResult result() const = 0;

    // The ticks played for certain so far as a replay, ended with the hash of the state after
    // them, also when the match has not come to its end. Empty when the session records nothing.
    virtual Replay recording() const = 0;
};
