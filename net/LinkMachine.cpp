#include "net/LinkMachine.h"

#include <algorithm>

namespace {
constexpr size_t kInboxLimit = 64;    // Input messages kept between two polls
constexpr size_t kAgainLimit = 4;
constexpr size_t kCheckLimit = 4;
constexpr int64_t kMaxMalformed = 32; // malformed messages in one match before the player is disconnected

bool isHello(const unsigned char* data, size_t size)
{
    return size > 0 && data[0] == static_cast<uint8_t>(MessageType::Hello);
}
}

LinkMachine::LinkMachine(const HelloMessage& hello, bool isHost, LinkTransport& linkTransport)
    : ours(hello), hosting(isHost), transport(linkTransport)
{
    pendingPeers.reserve(kMaxPending);
    inputs.reserve(kInboxLimit);
    againRequests.reserve(kAgainLimit);
    checks.reserve(kCheckLimit);
}

void LinkMachine::connected(PeerId peer, double now)
{
    if (!hosting) {
        // The host we dialled answered: our Hello goes first.
        if (linkState == LinkState::Connecting && playerPeer == 0) {
            playerPeer = peer;
            sendHello(peer);
        } else {
            transport.disconnect(peer, kReasonBusy, false);
        }
        return;
    }
    // One player at a time, and a few strangers' connections at most while none has said Hello.
    if (linkState != LinkState::Connecting || playerPeer != 0 || pendingPeers.size() >= kMaxPending) {
        transport.disconnect(peer, kReasonBusy, false);
        return;
    }
    pendingPeers.push_back({peer, now});
}

void LinkMachine::update(double now)
{
    for (size_t i = 0; i < pendingPeers.size();) {
        if (now - pendingPeers[i].since >= kHelloSeconds)
            dropPending(pendingPeers[i].peer, kReasonSilent);
        else
            ++i;
    }
}

void LinkMachine::dropPending(PeerId peer, LinkReason reason)
{
    pendingPeers.erase(std::remove_if(pendingPeers.begin(), pendingPeers.end(),
                                      [&](const Pending& p) { return p.peer == peer; }),
                       pendingPeers.end());
    if (reason != kReasonNone)
        transport.disconnect(peer, reason, reason == kReasonRefused);
}

void LinkMachine::received(PeerId peer, const unsigned char* data, size_t size)
{
    Message message;
    const MessageProblem problem = decodeMessage(data, size, message);
    if (peer != 0 && peer == playerPeer) {
        fromPlayer(message, problem, data, size);
        return;
    }
    const bool waiting = std::any_of(pendingPeers.begin(), pendingPeers.end(),
                                     [&](const Pending& p) { return p.peer == peer; });
    if (waiting)
        helloFromPending(peer, message, problem);
    // Anything from a peer that is not the other player is dropped unread.
}

void LinkMachine::helloFromPending(PeerId peer, const Message& message, MessageProblem problem)
{
    // A stranger's first word must be a Hello: anything else ends its connection.
    if (problem != MessageProblem::None || message.type != MessageType::Hello) {
        dropPending(peer, kReasonMalformed);
        return;
    }
    const std::string difference = helloDifference(ours, message.hello);
    if (!difference.empty()) {
        // It hears our Hello first, to name the difference itself; we go on waiting.
        sendHello(peer);
        dropPending(peer, kReasonRefused);
        lastLine = difference;
        return;
    }
    dropPending(peer, kReasonNone);
    for (const Pending& other : pendingPeers)
        transport.disconnect(other.peer, kReasonBusy, false);
    pendingPeers.clear();
    playerPeer = peer;
    theirs = message.hello;
    sendHello(peer);
    linkState = LinkState::Ready;
    lastLine = "A player joined from " + transport.address(peer);
}

void LinkMachine::fromPlayer(const Message& message, MessageProblem problem, const unsigned char* data, size_t size)
{
    if (linkState == LinkState::Dropped)
        return;
    // A Hello of another protocol decodes only as far as its version: enough to refuse it.
    if (problem != MessageProblem::None && !(isHello(data, size) && message.hello.protocol != kProtocolVersion)) {
        reject(problem);
        return;
    }
    switch (message.type) {
    case MessageType::Hello: {
        if (linkState != LinkState::Connecting)
            return; // a repeated Hello changes nothing
        theirs = message.hello;
        const std::string difference = helloDifference(ours, theirs);
        if (!difference.empty()) {
            end(LinkState::Refused, difference, kReasonRefused);
            return;
        }
        linkState = LinkState::Ready;
        lastLine = "Connected to " + transport.address(playerPeer);
        return;
    }
    case MessageType::Input:
        // Input can overtake the reliable Hello; before the match it means nothing yet.
        if (linkState == LinkState::Ready && inputs.size() < kInboxLimit)
            inputs.push_back(message.input);
        return;
    case MessageType::Again:
        if (linkState == LinkState::Ready && againRequests.size() < kAgainLimit)
            againRequests.push_back(message.again.matchNumber);
        return;
    case MessageType::Check:
        if (linkState == LinkState::Ready && checks.size() < kCheckLimit)
            checks.push_back(message.check);
        return;
    }
}

void LinkMachine::disconnected(PeerId peer, uint32_t reason)
{
    if (!hosting && playerPeer == 0 && linkState == LinkState::Connecting) {
        end(LinkState::Lost, noAnswer(transport.dialled(peer)), kReasonNone);
        return;
    }
    if (peer == 0 || peer != playerPeer) {
        dropPending(peer, kReasonNone);
        return;
    }
    playerPeer = 0;
    if (linkState != LinkState::Connecting && linkState != LinkState::Ready)
        return; // we ended it, and said why
    if (hosting && !begun) {
        backToWaiting(reason == kReasonRefused ? "A player's game refused this one" : "The player left before the match");
        return;
    }
    if (reason == kReasonLeft)
        end(LinkState::Left, "The other player left", kReasonNone);
    else if (reason == kReasonRefused)
        end(LinkState::Refused, "Refused by the other player's game", kReasonNone);
    else if (reason == kReasonBusy)
        end(LinkState::Refused, "The host already has a player", kReasonNone);
    else if (reason == kReasonMalformed)
        end(LinkState::Lost, "The other player's game disconnected: it received malformed messages", kReasonNone);
    else if (linkState == LinkState::Connecting && !helloSent)
        end(LinkState::Lost, noAnswer(transport.dialled(peer)), kReasonNone);
    else
        end(LinkState::Lost, "Connection lost: nothing came for " + std::to_string(kSilentSeconds) + " s", kReasonNone);
}

// What a join that no game answered says: where it tried, and what to check there.
std::string LinkMachine::noAnswer(const std::string& where)
{
    return "No game answers at " + where + ": is one hosting there, with that port open?";
}

void LinkMachine::backToWaiting(const std::string& line)
{
    linkState = LinkState::Connecting;
    lastLine = line;
    theirs = HelloMessage{};
    inputs.clear();
    againRequests.clear();
    checks.clear();
    malformedCount = 0;
}

void LinkMachine::sendHello(PeerId peer)
{
    unsigned char bytes[kMaxMessageBytes];
    transport.sendReliable(peer, bytes, encodeHello(ours, bytes));
    helloSent = true;
}

void LinkMachine::beginMatch()
{
    begun = true;
    malformedCount = 0;
}

void LinkMachine::reject(MessageProblem problem)
{
    ++malformedCount;
    if (malformedCount >= kMaxMalformed && playerPeer != 0 && linkState != LinkState::Dropped)
        end(LinkState::Dropped,
            std::string("Disconnected the other player: it kept sending malformed messages (the last ") +
                problemText(problem) + ")",
            kReasonMalformed);
}

void LinkMachine::end(LinkState state, const std::string& line, LinkReason reason)
{
    linkState = state;
    lastLine = line;
    if (playerPeer != 0 && reason != kReasonNone)
        // Our Hello goes first, and a disconnect drops what the other side has not yet read:
        // refusing before it has our Hello would leave it without its line.
        transport.disconnect(playerPeer, reason, reason == kReasonRefused);
}

void LinkMachine::leave()
{
    for (const Pending& p : pendingPeers)
        transport.disconnect(p.peer, kReasonBusy, false);
    pendingPeers.clear();
    playerPeer = 0;
    linkState = LinkState::Left;
    lastLine = "";
}

bool LinkMachine::takeAgain(uint32_t& matchNumber)
{
    if (againRequests.empty())
        return false;
    matchNumber = againRequests.front();
    againRequests.erase(againRequests.begin());
    return true;
}

bool LinkMachine::takeCheck(CheckMessage& check)
{
    if (checks.empty())
        return false;
    check = checks.front();
    checks.erase(checks.begin());
    return true;
}
