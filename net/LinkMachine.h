#pragma once

#include "net/NetProtocol.h"

#include <cstdint>
#include <string>
#include <vector>

enum class LinkState {
    Connecting,  // waiting for the other game, or for its Hello
    Ready,       // both Hellos agree: a match can start
    Refused,     // the games cannot play each other (the line names the difference)
    Left,        // the other player left
    Lost,        // the connection broke
    Dropped,     // we disconnected a peer that kept sending malformed messages
};

// A connection as the transport names it; 0 is none.
using PeerId = uint32_t;

// Why a game disconnects, as the other game reads it.
enum LinkReason : uint32_t {
    kReasonNone = 0,
    kReasonLeft,
    kReasonRefused,
    kReasonBusy,
    kReasonMalformed,
    kReasonSilent, // no valid Hello in time
};

// What the link asks of the network underneath.
class LinkTransport {
public:
    virtual ~LinkTransport() = default;
    // Sends reliably, in order with the other reliable messages.
    virtual void sendReliable(PeerId peer, const unsigned char* data, size_t size) = 0;
    // Ends a connection; `afterSent`: once what was sent to it has arrived.
    virtual void disconnect(PeerId peer, LinkReason reason, bool afterSent) = 0;
    // The peer's address, for the player to read.
    virtual std::string address(PeerId peer) const = 0;
    // Where a joining game tried to connect, the port included, for a join no game answered.
    virtual std::string dialled(PeerId peer) const { return address(peer); }
};

// The link's rules, apart from any socket: who counts as the other player, what each message
// from whom means, when to refuse, drop or give up. A host holds a few connections that have not
// said Hello yet; the first valid Hello within kHelloSeconds makes its sender the player and the
// others are turned away, as is anyone who connects while there is a player. Until a match
// begins, a player who is refused or leaves puts the host back to waiting.
class LinkMachine {
public:
    static constexpr double kHelloSeconds = 3.0; // a connection says Hello within this, or goes
    static constexpr size_t kMaxPending = 4;     // connections waiting to say Hello at once
    static constexpr int kSilentSeconds = 5;     // a connection that hears nothing for this is lost

    LinkMachine(const HelloMessage& ours, bool hosting, LinkTransport& transport);

    // The transport's events. `now` is any steadily rising clock in seconds.
    void connected(PeerId peer, double now);
    void received(PeerId peer, const unsigned char* data, size_t size);
    void disconnected(PeerId peer, uint32_t reason);
    // Turns away connections that stayed silent too long.
    void update(double now);

    // A match begins over this connection: from now on the player leaving ends it, and
    // malformed messages are counted afresh.
    void beginMatch();
    // A message the session could not take counts against the player as a malformed one.
    void reject(MessageProblem problem);
    // This player leaves (the transport says so to the other game).
    void leave();

    LinkState state() const { return linkState; }
    const std::string& line() const { return lastLine; }
    const HelloMessage& theirHello() const { return theirs; }
    PeerId player() const { return playerPeer; }
    size_t pending() const { return pendingPeers.size(); }
    int64_t malformed() const { return malformedCount; }
    bool matchBegun() const { return begun; }

    // What the player sent, taken by the caller.
    const std::vector<InputMessage>& inbox() const { return inputs; }
    void clearInbox() { inputs.clear(); }
    bool takeAgain(uint32_t& matchNumber);
    bool takeCheck(CheckMessage& check);

private:
    struct Pending {
        PeerId peer;
        double since;
    };
    void sendHello(PeerId peer);
    void helloFromPending(PeerId peer, const Message& message, MessageProblem problem);
    void fromPlayer(const Message& message, MessageProblem problem, const unsigned char* data, size_t size);
    void dropPending(PeerId peer, LinkReason reason);
    void end(LinkState state, const std::string& line, LinkReason reason);
    void backToWaiting(const std::string& line);
    static std::string noAnswer(const std::string& where);

    HelloMessage ours, theirs;
    bool hosting;
    LinkTransport& transport;
    LinkState linkState = LinkState::Connecting;
    std::string lastLine;
    PeerId playerPeer = 0;
    bool helloSent = false;
    bool begun = false;
    std::vector<Pending> pendingPeers;
    std::vector<InputMessage> inputs;
    std::vector<uint32_t> againRequests;
    std::vector<CheckMessage> checks;
    int64_t malformedCount = 0;
};
