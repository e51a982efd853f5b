#include "net/NetLink.h"

#include <enet/enet.h>

#include <chrono>

namespace {
constexpr size_t kChannels = 2;         // 0: Hello and Again, reliable; 1: Input, unsequenced
constexpr size_t kMaxPacketBytes = 1024; // larger than any message; ENet refuses anything bigger
constexpr size_t kMaxWaitingBytes = 16 * 1024;
constexpr size_t kInboxLimit = 64;       // Input messages kept between two polls
constexpr size_t kAgainLimit = 4;
constexpr int64_t kMaxMalformed = 32;    // malformed messages before the peer is disconnected
constexpr enet_uint32 kTimeoutMs = 5000; // ENet gives up on a silent peer after this

// Why a game disconnects, as the other game reads it.
enum Reason : enet_uint32 { kReasonNone = 0, kReasonLeft, kReasonRefused, kReasonBusy, kReasonMalformed };

bool startEnet()
{
    // Reference-counted nowhere, but cheap and idempotent on every platform we build for.
    return enet_initialize() == 0;
}

_ENetHost* makeHost(const ENetAddress* address, size_t peers)
{
    ENetHost* host = enet_host_create(address, peers, kChannels, 0, 0);
    if (host) {
        host->maximumPacketSize = kMaxPacketBytes;
        host->maximumWaitingData = kMaxWaitingBytes;
    }
    return host;
}
}

NetLink::NetLink(_ENetHost* host, const HelloMessage& hello, bool isHost)
    : enetHost(host), hosting(isHost), ours(hello)
{
    received.reserve(kInboxLimit);
    againRequests.reserve(kAgainLimit);
    ENetAddress bound{};
    if (enet_socket_get_address(enetHost->socket, &bound) == 0)
        boundPort = bound.port;
}

NetLink::~NetLink()
{
    if (peer)
        enet_peer_disconnect_now(peer, kReasonLeft);
    enet_host_destroy(enetHost);
}

std::unique_ptr<NetLink> NetLink::host(uint16_t port, bool loopbackOnly, const HelloMessage& ours, std::string& error)
{
    ENetAddress address{};
    address.host = loopbackOnly ? ENET_HOST_TO_NET_32(0x7f000001) : ENET_HOST_ANY;
    address.port = port;
    // Two peers: the player, and room to turn away anyone else who tries.
    ENetHost* host = startEnet() ? makeHost(&address, 2) : nullptr;
    if (!host) {
        error = "Cannot open port " + std::to_string(port) + " for other players: it is in use or not allowed";
        return nullptr;
    }
    return std::unique_ptr<NetLink>(new NetLink(host, ours, true));
}

std::unique_ptr<NetLink> NetLink::join(const std::string& name, uint16_t port, const HelloMessage& ours,
                                       std::string& error)
{
    ENetAddress address{};
    if (!startEnet() || enet_address_set_host(&address, name.c_str()) != 0) {
        error = "Cannot find the host '" + name + "'";
        return nullptr;
    }
    address.port = port;
    ENetHost* host = makeHost(nullptr, 1);
    if (!host) {
        error = "Cannot open a network connection";
        return nullptr;
    }
    ENetPeer* peer = enet_host_connect(host, &address, kChannels, 0);
    if (!peer) {
        enet_host_destroy(host);
        error = "Cannot connect to " + name;
        return nullptr;
    }
    std::unique_ptr<NetLink> link(new NetLink(host, ours, false));
    link->peer = peer;
    link->peerName = name;
    enet_peer_timeout(peer, 0, kTimeoutMs, kTimeoutMs);
    return link;
}

void NetLink::poll(double)
{
    ENetEvent event;
    while (enet_host_service(enetHost, &event, 0) > 0) {
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            if (hosting && peer && event.peer != peer) {
                enet_peer_disconnect_now(event.peer, kReasonBusy); // one player at a time
                break;
            }
            if (linkState != LinkState::Connecting)
                break;
            peer = event.peer;
            enet_peer_timeout(peer, 0, kTimeoutMs, kTimeoutMs);
            if (hosting) {
                char ip[64] = "?";
                enet_address_get_host_ip(&peer->address, ip, sizeof ip);
                peerName = ip;
            }
            if (!helloSent) {
                unsigned char bytes[kMaxMessageBytes];
                sendReliable(bytes, encodeHello(ours, bytes));
                helloSent = true;
            }
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            // Anything from a peer that is not the other player is dropped unread.
            if (event.peer == peer && linkState != LinkState::Dropped)
                handlePacket(event.packet->data, event.packet->dataLength);
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (event.peer != peer)
                break;
            peer = nullptr;
            if (linkState != LinkState::Connecting && linkState != LinkState::Ready)
                break; // we ended it, and said why
            if (event.data == kReasonLeft)
                end(LinkState::Left, "The other player left", kReasonNone);
            else if (event.data == kReasonRefused)
                end(LinkState::Refused, "Refused by the other player's game", kReasonNone);
            else if (event.data == kReasonBusy)
                end(LinkState::Refused, "The host already has a player", kReasonNone);
            else if (event.data == kReasonMalformed)
                end(LinkState::Lost, "The other player's game disconnected: it received malformed messages",
                    kReasonNone);
            else if (!helloSent)
                end(LinkState::Lost, "Cannot connect to " + peerName, kReasonNone);
            else
                end(LinkState::Lost, "Connection lost", kReasonNone);
            break;
        case ENET_EVENT_TYPE_NONE: break;
        }
    }
}

void NetLink::handlePacket(const unsigned char* data, size_t size)
{
    Message message;
    const MessageProblem problem = decodeMessage(data, size, message);
    // A Hello of another protocol decodes only as far as its version: enough to refuse it.
    if (problem != MessageProblem::None && !(message.type == MessageType::Hello && size > 0 &&
                                             data[0] == static_cast<uint8_t>(MessageType::Hello) &&
                                             message.hello.protocol != kProtocolVersion)) {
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
        lastLine = hosting ? "A player joined from " + peerName : "Connected to " + peerName;
        return;
    }
    case MessageType::Input:
        // Input can overtake the reliable Hello; before the match it means nothing yet.
        if (linkState == LinkState::Ready && received.size() < kInboxLimit)
            received.push_back(message.input);
        return;
    case MessageType::Again:
        if (linkState == LinkState::Ready && againRequests.size() < kAgainLimit)
            againRequests.push_back(message.again.matchNumber);
        return;
    }
}

bool NetLink::takeAgain(uint32_t& matchNumber)
{
    if (againRequests.empty())
        return false;
    matchNumber = againRequests.front();
    againRequests.erase(againRequests.begin());
    return true;
}

void NetLink::sendReliable(const unsigned char* data, size_t size)
{
    if (!peer)
        return;
    ENetPacket* packet = enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE);
    if (packet && enet_peer_send(peer, 0, packet) != 0)
        enet_packet_destroy(packet);
    enet_host_flush(enetHost);
}

void NetLink::send(const InputMessage& message, double now)
{
    if (linkState != LinkState::Ready)
        return;
    unsigned char bytes[kMaxMessageBytes];
    outgoing.push(bytes, encodeInput(message, bytes), now);
}

void NetLink::sendAgain(uint32_t matchNumber)
{
    if (linkState != LinkState::Ready)
        return;
    unsigned char bytes[kMaxMessageBytes];
    sendReliable(bytes, encodeAgain({matchNumber}, bytes));
}

void NetLink::flush(double now)
{
    outgoing.release(now, [this](const unsigned char* data, size_t size) {
        if (!peer || linkState != LinkState::Ready)
            return;
        ENetPacket* packet = enet_packet_create(data, size, ENET_PACKET_FLAG_UNSEQUENCED);
        if (packet && enet_peer_send(peer, 1, packet) != 0)
            enet_packet_destroy(packet);
    });
    enet_host_flush(enetHost);
    sentBytes = enetHost->totalSentData;
    receivedBytes = enetHost->totalReceivedData;
}

void NetLink::reject(MessageProblem problem)
{
    ++malformedCount;
    if (malformedCount >= kMaxMalformed && peer && linkState != LinkState::Dropped)
        end(LinkState::Dropped,
            std::string("Disconnected the other player: it kept sending malformed messages (the last ") +
                problemText(problem) + ")",
            kReasonMalformed);
}

void NetLink::end(LinkState state, const std::string& line, uint32_t reason)
{
    linkState = state;
    lastLine = line;
    if (peer && reason != kReasonNone) {
        // Our Hello goes first, and ENet drops what a peer has not yet read when a disconnect
        // arrives: refusing before the other side has our Hello would leave it without its line.
        if (reason == kReasonRefused)
            enet_peer_disconnect_later(peer, reason);
        else
            enet_peer_disconnect(peer, reason);
        enet_host_flush(enetHost);
    }
}

void NetLink::leave(double waitSeconds)
{
    if (!peer)
        return;
    enet_peer_disconnect(peer, kReasonLeft);
    enet_host_flush(enetHost);
    // Wait a moment for the other game to confirm, so that it hears why we went.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    ENetEvent event;
    while (peer && std::chrono::steady_clock::now() < until) {
        if (enet_host_service(enetHost, &event, 10) > 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            else if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer)
                peer = nullptr;
        }
    }
    if (peer) {
        enet_peer_reset(peer);
        peer = nullptr;
    }
    linkState = LinkState::Left;
    lastLine = "";
}
