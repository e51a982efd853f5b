// Fuzzes the link's rules and the rollback session behind them with sequences of events, as
// the other player and strangers on the network could make them: connections, datagrams of any
// bytes or of well-formed messages with any fields, disconnections, time passing, matches
// beginning and ticks running. Whatever comes, the link holds a bounded number of connections
// and messages, counts only a player who said a valid Hello, never talks to a connection it
// turned away, and the session never confirms a tick it has not run nor sends more than a
// message holds.
//
// Each event is one byte (and the bytes it reads after it): the low three bits the kind, the
// rest the connection (1..6) it concerns.
#include "fuzz/FuzzSupport.h"
#include "net/LinkMachine.h"
#include "net/RollbackSession.h"

#include <memory>
#include <set>

namespace {

constexpr PeerId kPeers = 6;

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data(data), size(size) {}
    bool empty() const { return at >= size; }
    uint8_t next() { return at < size ? data[at++] : 0; }
    uint32_t u32()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(next()) << (8 * i);
        return value;
    }
    // Up to `most` bytes, as many as are left.
    size_t take(size_t most, const uint8_t*& out)
    {
        const size_t n = std::min(most, size - std::min(at, size));
        out = data + at;
        at += n;
        return n;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// A network that remembers who was turned away and checks that nothing goes to them.
class FakeTransport : public LinkTransport {
public:
    void sendReliable(PeerId peer, const unsigned char*, size_t size) override
    {
        check(peer >= 1 && peer <= kPeers && size <= kMaxMessageBytes);
        check(open.count(peer) == 1); // never to a connection it has not, or no longer has
        ++sent;
    }
    void disconnect(PeerId peer, LinkReason, bool) override
    {
        check(peer >= 1 && peer <= kPeers);
        open.erase(peer);
    }
    std::string address(PeerId peer) const override { return "peer " + std::to_string(peer); }

    std::set<PeerId> open;
    long sent = 0;
};

// An Input message with fields from the bytes, mostly near what a real exchange has.
InputMessage inputFrom(Bytes& in, const RollbackSession* session)
{
    InputMessage input;
    const uint8_t shape = in.next();
    const uint32_t base = session ? static_cast<uint32_t>(session->match().ticks()) : 0;
    input.match = shape & 1 ? in.u32() : 1;
    input.ack = shape & 2 ? in.u32() : base + in.next() % 16;
    input.present = shape & 4 ? in.u32() : base + in.next() % 16;
    input.lead = static_cast<int8_t>(in.next());
    input.hashTick = shape & 8 ? in.u32() : (in.next() % 4) * kReplayHashInterval;
    input.hash = in.u32();
    input.first = shape & 16 ? in.u32() : base > 8 ? base - in.next() % 8 : 0;
    input.count = in.next() % (kMaxInputsPerMessage + 1);
    for (int i = 0; i < input.count; ++i) {
        input.controls[i].throttle = static_cast<int8_t>(in.next());
        input.controls[i].steer = static_cast<int8_t>(in.next());
        input.controls[i].buttons = in.next();
    }
    return input;
}

void send(LinkMachine& link, FakeTransport& net, PeerId peer, const unsigned char* bytes, size_t size)
{
    if (net.open.count(peer))
        link.received(peer, bytes, size);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes in(data, size);
    const bool hosting = in.next() & 1;
    HelloMessage ours;
    ours.simulationBuild = 0x5eed;
    FakeTransport net;
    LinkMachine link(ours, hosting, net);
    std::unique_ptr<RollbackSession> session;
    double now = 0.0;
    unsigned char bytes[kMaxMessageBytes + 64];

    while (!in.empty()) {
        const uint8_t event = in.next();
        const PeerId peer = 1 + (event >> 3) % kPeers;
        switch (event & 7) {
        case 0: // a connection
            if (!net.open.count(peer)) {
                net.open.insert(peer);
                link.connected(peer, now);
            }
            break;
        case 1: { // a datagram of any bytes
            const uint8_t* raw = nullptr;
            const size_t n = in.take(in.next() + (in.next() & 1 ? 256 : 0), raw);
            send(link, net, peer, raw, n);
            break;
        }
        case 2: { // a Hello, ours or a little off
            HelloMessage hello = ours;
            const uint8_t change = in.next();
            if (change & 1)
                hello.protocol = static_cast<uint16_t>(in.next());
            if (change & 2)
                hello.simulationBuild = in.next();
            send(link, net, peer, bytes, encodeHello(hello, bytes));
            break;
        }
        case 3: // gone
            if (net.open.erase(peer))
                link.disconnected(peer, in.next() % 7);
            break;
        case 4: // time passes
            now += in.next() * 0.05;
            link.update(now);
            break;
        case 5: // a match begins once the player is there
            if (link.state() == LinkState::Ready && !session) {
                link.beginMatch();
                session = std::make_unique<RollbackSession>(hosting ? 0 : 1, MatchSettings{}, SessionOptions{}, now);
            }
            break;
        case 6: { // well-formed messages: Input, Again or Check
            const uint8_t kind = in.next() % 3;
            size_t n = 0;
            if (kind == 0)
                n = encodeInput(inputFrom(in, session.get()), bytes);
            else if (kind == 1)
                n = encodeAgain({in.u32()}, bytes);
            else
                n = encodeCheck({in.next() % 3u, in.u32() % 2000, in.u32()}, bytes);
            send(link, net, peer, bytes, n);
            break;
        }
        case 7: // the frame: what arrived goes to the session, a few ticks run
            if (session) {
                for (const InputMessage& input : link.inbox())
                    if (session->receive(input, now) != MessageProblem::None)
                        link.reject(MessageProblem::OutOfWindow);
                link.clearInbox();
                CheckMessage checkMessage;
                while (link.takeCheck(checkMessage))
                    session->receive(checkMessage);
                const int ticks = in.next() % 4;
                for (int t = 0; t < ticks && session->canAdvance(); ++t)
                    session->advance({});
                session->settle();
                session->takeEvents();
                session->takeCheck(checkMessage);
                const InputMessage out = session->message();
                check(out.count <= kMaxInputsPerMessage && out.first + out.count <= session->match().ticks() + 8 + 1);
                check(session->confirmedTicks() <= session->match().ticks());
            }
            break;
        }

        // The rules, after every event.
        check(link.pending() <= LinkMachine::kMaxPending);
        check(link.inbox().size() <= 64);
        if (link.state() == LinkState::Ready) {
            check(link.player() != 0 && net.open.count(link.player()) == 1);
            check(helloDifference(ours, link.theirHello()).empty());
        }
        if (link.player() != 0)
            check(net.open.count(link.player()) == 1 || link.state() == LinkState::Dropped ||
                  link.state() == LinkState::Refused);
    }
    return 0;
}
