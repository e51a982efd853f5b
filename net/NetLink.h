#pragma once

#include "net/LinkSimulator.h"
#include "net/NetProtocol.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

enum class LinkState {
    Connecting,  // waiting for the other game, or for its Hello
    Ready,       // both Hellos agree: a match can start
    Refused,     // the games cannot play each other (the line names the difference)
    Left,        // the other player left
    Lost,        // the connection broke
    Dropped,     // we disconnected a peer that kept sending malformed messages
};

// The connection to the other game over ENet: one peer, a Hello each way first, then the
// match's messages. A host takes one player; anyone else who connects is turned away. Every
// datagram is decoded and checked here; what is wrong is dropped, and a peer that keeps
// sending wrong ones is disconnected. ENet is limited to small packets and little buffered
// data, so the other side can make this game allocate only a small, fixed amount.
class NetLink {
public:
    // A game waiting for a player on `port` (0: any free port, see port()); `loopbackOnly`
    // listens on 127.0.0.1 alone. Null with `error` set when the port cannot be opened.
    static std::unique_ptr<NetLink> host(uint16_t port, bool loopbackOnly, const HelloMessage& ours, std::string& error);
    // A game connecting to `address` (a name or an IPv4 address) on `port`.
    static std::unique_ptr<NetLink> join(const std::string& address, uint16_t port, const HelloMessage& ours,
                                         std::string& error);
    ~NetLink();
    NetLink(const NetLink&) = delete;
    NetLink& operator=(const NetLink&) = delete;

    uint16_t port() const { return boundPort; }
    void setConditions(const LinkConditions& conditions) { outgoing = LinkSimulator(conditions); }

    // Receives what has arrived; Input messages from the other game collect in inbox().
    void poll(double now);
    const std::vector<InputMessage>& inbox() const { return received; }
    void clearInbox() { received.clear(); }
    // Again messages received since the last call: the match numbers asked for.
    bool takeAgain(uint32_t& matchNumber);

    // Sends an Input message through the simulated link; Again reliably.
    void send(const InputMessage& message, double now);
    void sendAgain(uint32_t matchNumber);
    // Puts the packets due by `now` on the wire.
    void flush(double now);
    // A message the session could not take counts against the peer as a malformed one.
    void reject(MessageProblem problem);
    // Tells the other game this player leaves, and waits up to `waitSeconds` for it to hear.
    void leave(double waitSeconds = 0.3);

    LinkState state() const { return linkState; }
    // The last thing to tell the player, one line ("Connected to HOST", "Refused: ...").
    const std::string& line() const { return lastLine; }
    const HelloMessage& theirHello() const { return theirs; }
    int64_t malformed() const { return malformedCount; }
    uint64_t bytesSent() const { return sentBytes; }
    uint64_t bytesReceived() const { return receivedBytes; }

private:
    NetLink(_ENetHost* host, const HelloMessage& ours, bool hosting);
    void sendReliable(const unsigned char* data, size_t size);
    void handlePacket(const unsigned char* data, size_t size);
    void end(LinkState state, const std::string& line, uint32_t reason);

    _ENetHost* enetHost;
    _ENetPeer* peer = nullptr;
    bool hosting;
    uint16_t boundPort = 0;
    std::string peerName;
    HelloMessage ours, theirs;
    bool helloSent = false;
    LinkState linkState = LinkState::Connecting;
    std::string lastLine;
    LinkSimulator outgoing;
    std::vector<InputMessage> received;
    std::vector<uint32_t> againRequests;
    int64_t malformedCount = 0;
    uint64_t sentBytes = 0;
    uint64_t receivedBytes = 0;
};
