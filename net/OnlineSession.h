#pragma once

#include "net/NetLink.h"
#include "net/RollbackSession.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Online play from the first Hello to the last match: the link, one rollback session per match,
// the rematch both players must ask for, the previous match's stale messages, the final check
// and a desync's files. The game and `ovu-sim --netplay` both run their online matches through
// it, one frame at a time:
//
//   const int due = online.beginFrame(now);         // what arrived; the ticks owed
//   for (int i = 0; i < due && online.canAdvance(); ++i)
//       online.advance(localControls);
//   ... online.takeEvents(), online.phase() ...
//   online.endFrame(now);                           // what to send
//
// The host drives the blue car, the joining player the red one. Both play the host's match
// length (its Hello carries it).
// What the player who stays is told when the other leaves a running match.
extern const char* const kForfeitLine;

class OnlineSession {
public:
    enum class Phase {
        Connecting, // waiting for the other game, or for its Hello
        Playing,    // a match runs
        Result,     // the match is over and both sides agree on it; a rematch waits for both players
        Ended,      // nothing more to play: endLine() says why
    };

    struct Options {
        MatchSettings settings;     // the host's match; a joiner takes the length from the host's Hello
        SessionOptions session;     // input delay, tick limit (the match number is the connection's)
        bool keepDesyncFiles = false; // a desync writes its replay and snapshot ...
        std::string desyncFolder;     // ... here (see writeDesyncFiles)
    };

    OnlineSession(std::unique_ptr<NetLink> link, bool hosting, const Options& options);
    ~OnlineSession();
    OnlineSession(const OnlineSession&) = delete;
    OnlineSession& operator=(const OnlineSession&) = delete;

    // Receives what has arrived and follows it: the match begins once both Hellos agree, a
    // rematch once both players asked. Returns the ticks the frame owes the match.
    int beginFrame(double now);
    // Whether another tick can run now (see RollbackSession::canAdvance).
    bool canAdvance();
    // One tick with the local player's controls; ball commands are dropped.
    bool advance(const CarControls& local);
    // Sends what the other side needs: controls, acknowledgements and hashes, a Check.
    void endFrame(double now);

    // This player wants another match (in the result); true when it was asked now.
    bool askAgain();
    // Tells the other game this player leaves.
    void leave();

    Phase phase() const { return currentPhase; }
    int localCar() const { return car; }
    uint32_t matchNumber() const { return number; }
    // Becomes true once per match, on the frame the match began (the view starts afresh).
    bool takeMatchBegun();
    // Becomes true once per match, when its result is agreed (a replay to keep).
    bool takeMatchFinished();
    // The recording of the match so far: the whole match after its result, else its confirmed ticks.
    Replay recording() const;
    bool askedAgain() const { return weAsked; }
    bool theyAskedAgain() const { return theyAsked; }
    // The other player's game is silent for a moment.
    bool waiting(double now) const;
    // Why nothing more is played ("Desync at tick N", "The other player left: you win", ...).
    const std::string& endLine() const { return lastLine; }
    // Ended by a fault (refused, lost, desync); leaving is none.
    bool failed() const { return failure; }
    // The other player left while the match ran: this player wins it.
    bool wonByForfeit() const { return forfeit; }
    // Why a desync's files could not be written, or "".
    const std::string& fileError() const { return desyncFileError; }

    // What happened since the last call, each event once (see SessionEvent).
    std::vector<SessionEvent> takeEvents();
    // The match's present as shown; null before the first match.
    const RollbackSession* session() const { return rollback.get(); }
    RollbackSession* sessionForTests() { return rollback.get(); }
    NetLink& link() { return *netLink; }
    const NetLink& link() const { return *netLink; }

private:
    void startMatch(double now);
    void takeMessages(double now);
    void followSession();
    void end(const std::string& line, bool isFailure);

    std::unique_ptr<NetLink> netLink;
    bool hosting;
    int car;
    Options options;
    std::unique_ptr<RollbackSession> rollback;
    Phase currentPhase = Phase::Connecting;
    uint32_t number = 0;
    bool weAsked = false;
    bool theyAsked = false;
    bool begunNews = false;
    bool finishedNews = false;
    bool failure = false;
    bool left = false;
    bool forfeit = false;
    std::string lastLine;
    std::string desyncFileError;
};
