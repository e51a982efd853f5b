#pragma once

#include "net/LinkMachine.h"
#include "net/LinkSimulator.h"
#include "net/NetProtocol.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _ENetHost;
struct _ENetPeer;

// The connection to the other game over ENet: one peer, a Hello each way first, then the
// match's messages. Who counts as the other player and what each datagram means is the
// LinkMachine's to decide; this class carries its decisions out on ENet. ENet is limited to
// small packets, little buffered data, a few connections and short timeouts from a
// connection's first packet, so the other side, or a stranger, can make this game allocate
// only a small, fixed amount and hold it only briefly.
class NetLink : private LinkTransport {
public:
    // A game waiting for a player on `port` (0: any free port, see port()); `loopbackOnly`
    // listens on 127.0.0.1 alone. Null with `error` set when the port cannot be opened.
    static std::unique_ptr<NetLink> host(uint16_t port, bool loopbackOnly, const HelloMessage& ours, std::string& error);
    // A game connecting to `address` (a name or an IPv4 address) on `port`.
    static std::unique_ptr<NetLink> join(const std::string& address, uint16_t port, const HelloMessage& ours,
                                         std::string& error);
    ~NetLink() override;
    NetLink(const NetLink&) = delete;
    NetLink& operator=(const NetLink&) = delete;

    uint16_t port() const { return boundPort; }
    void setConditions(const LinkConditions& conditions) { outgoing = LinkSimulator(conditions); }

    // Receives what has arrived; Input messages from the other game collect in inbox(). The
    // deadline for a Hello runs on the machine's own clock, whatever clock `now` is.
    void poll(double now);
    const std::vector<InputMessage>& inbox() const { return machine.inbox(); }
    void clearInbox() { machine.clearInbox(); }
    // Again messages received since the last call: the match numbers asked for.
    bool takeAgain(uint32_t& matchNumber) { return machine.takeAgain(matchNumber); }
    // Check messages received since the last call.
    bool takeCheck(CheckMessage& check) { return machine.takeCheck(check); }

    // Sends an Input message through the simulated link; Again and Check reliably.
    void send(const InputMessage& message, double now);
    void sendAgain(uint32_t matchNumber);
    void sendCheck(const CheckMessage& check);
    // Puts the packets due by `now` on the wire.
    void flush(double now);
    // A match begins: see LinkMachine::beginMatch.
    void beginMatch() { machine.beginMatch(); }
    // A message the session could not take counts against the peer as a malformed one.
    void reject(MessageProblem problem) { machine.reject(problem); }
    // Tells the other game this player leaves, and waits up to `waitSeconds` for it to hear.
    void leave(double waitSeconds = 0.3);

    LinkState state() const { return machine.state(); }
    // The last thing to tell the player, one line ("Connected to HOST", "Refused: ...").
    const std::string& line() const { return machine.line(); }
    const HelloMessage& theirHello() const { return machine.theirHello(); }
    int64_t malformed() const { return machine.malformed(); }
    uint64_t bytesSent() const { return sentBytes; }
    uint64_t bytesReceived() const { return receivedBytes; }

private:
    NetLink(_ENetHost* host, const HelloMessage& ours, bool hosting);
    void sendReliable(PeerId peer, const unsigned char* data, size_t size) override;
    void disconnect(PeerId peer, LinkReason reason, bool afterSent) override;
    std::string address(PeerId peer) const override;
    std::string dialled(PeerId peer) const override;
    _ENetPeer* peerOf(PeerId id) const;
    PeerId idOf(const _ENetPeer* peer) const;
    void limitTimeouts(bool afterStall = false);

    _ENetHost* enetHost;
    LinkMachine machine;
    uint16_t boundPort = 0;
    std::string dialledName; // the host's name as the player gave it, when joining
    uint16_t dialledPort = 0;
    double lastPoll = 0.0; // machine seconds
    LinkSimulator outgoing;
    uint64_t sentBytes = 0;
    uint64_t receivedBytes = 0;
};
