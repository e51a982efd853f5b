#include "net/NetLink.h"

#include <enet/enet.h>

#include <chrono>

namespace {
constexpr size_t kChannels = 2;          // 0: Hello, Again and Check, reliable; 1: Input, unsequenced
constexpr size_t kMaxPacketBytes = 1024; // larger than any message; ENet refuses anything bigger
constexpr size_t kMaxWaitingBytes = 16 * 1024;
constexpr enet_uint32 kTimeoutMs = LinkMachine::kSilentSeconds * 1000; // ENet gives up on a silent peer
// A join that no game answers says so sooner: a player waits for it. ENet looks at the limit
// only when it sends the connection request again (0.5, 1.5, 3.5, 7.5 s after the first): 3 s
// gives up at 3.5 s.
constexpr enet_uint32 kConnectTimeoutMs = 3000;
// A poll this long after the last one follows a stall of this machine (a slow first frame, a
// busy machine), not the other side's silence: it reads what came meanwhile before ENet may
// judge anyone silent, under this limit.
constexpr double kStallSeconds = 1.0;
constexpr enet_uint32 kAfterStallTimeoutMs = 60000;
// The player, and the connections that have not said Hello yet.
constexpr size_t kHostPeers = 1 + LinkMachine::kMaxPending;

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

double machineSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}

NetLink::NetLink(_ENetHost* host, const HelloMessage& hello, bool isHost)
    : enetHost(host), machine(hello, isHost, *this)
{
    ENetAddress bound{};
    if (enet_socket_get_address(enetHost->socket, &bound) == 0)
        boundPort = bound.port;
    limitTimeouts();
}

NetLink::~NetLink()
{
    if (ENetPeer* peer = peerOf(machine.player()))
        enet_peer_disconnect_now(peer, kReasonLeft);
    enet_host_destroy(enetHost);
}

std::unique_ptr<NetLink> NetLink::host(uint16_t port, bool loopbackOnly, const HelloMessage& ours, std::string& error)
{
    ENetAddress address{};
    address.host = loopbackOnly ? ENET_HOST_TO_NET_32(0x7f000001) : ENET_HOST_ANY;
    address.port = port;
    ENetHost* host = startEnet() ? makeHost(&address, kHostPeers) : nullptr;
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
    std::unique_ptr<NetLink> link(new NetLink(host, ours, false));
    link->dialledName = name;
    link->dialledPort = port;
    if (!enet_host_connect(host, &address, kChannels, 0)) {
        error = "Cannot connect to " + name + " port " + std::to_string(port);
        return nullptr;
    }
    link->limitTimeouts();
    return link;
}

// ENet resets a peer's timeouts to its defaults (up to 30 s) whenever the slot is freed; every
// free or connecting slot gets ours again, so that they hold from a connection's first packet.
void NetLink::limitTimeouts(bool afterStall)
{
    for (size_t i = 0; i < enetHost->peerCount; ++i) {
        ENetPeer& peer = enetHost->peers[i];
        const enet_uint32 limit = afterStall                                 ? kAfterStallTimeoutMs
                                  : peer.state == ENET_PEER_STATE_CONNECTING ? kConnectTimeoutMs
                                                                             : kTimeoutMs;
        if (peer.timeoutMaximum != limit)
            enet_peer_timeout(&peer, 0, limit, limit);
    }
}

ENetPeer* NetLink::peerOf(PeerId id) const
{
    return id >= 1 && id <= enetHost->peerCount ? &enetHost->peers[id - 1] : nullptr;
}

std::string NetLink::dialled(PeerId id) const
{
    return address(id) + " port " + std::to_string(dialledPort);
}

PeerId NetLink::idOf(const ENetPeer* peer) const
{
    return static_cast<PeerId>(peer - enetHost->peers) + 1;
}

std::string NetLink::address(PeerId id) const
{
    if (!dialledName.empty())
        return dialledName;
    char ip[64] = "?";
    if (const ENetPeer* peer = peerOf(id))
        enet_address_get_host_ip(&peer->address, ip, sizeof ip);
    return ip;
}

void NetLink::poll(double)
{
    const double now = machineSeconds();
    const bool afterStall = lastPoll > 0.0 && now - lastPoll > kStallSeconds;
    lastPoll = now;
    ENetEvent event;
    limitTimeouts(afterStall);
    while (enet_host_service(enetHost, &event, 0) > 0) {
        const PeerId id = idOf(event.peer);
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: machine.connected(id, now); break;
        case ENET_EVENT_TYPE_RECEIVE:
            machine.received(id, event.packet->data, event.packet->dataLength);
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT: machine.disconnected(id, event.data); break;
        case ENET_EVENT_TYPE_NONE: break;
        }
        limitTimeouts(afterStall);
    }
    limitTimeouts(); // the next poll judges silence again
    machine.update(now);
}

void NetLink::sendReliable(PeerId id, const unsigned char* data, size_t size)
{
    ENetPeer* peer = peerOf(id);
    if (!peer)
        return;
    ENetPacket* packet = enet_packet_create(data, size, ENET_PACKET_FLAG_RELIABLE);
    if (packet && enet_peer_send(peer, 0, packet) != 0)
        enet_packet_destroy(packet);
    enet_host_flush(enetHost);
}

void NetLink::disconnect(PeerId id, LinkReason reason, bool afterSent)
{
    ENetPeer* peer = peerOf(id);
    if (!peer)
        return;
    if (afterSent)
        enet_peer_disconnect_later(peer, reason);
    else
        enet_peer_disconnect(peer, reason);
    enet_host_flush(enetHost);
}

void NetLink::send(const InputMessage& message, double now)
{
    if (machine.state() != LinkState::Ready)
        return;
    unsigned char bytes[kMaxMessageBytes];
    outgoing.push(bytes, encodeInput(message, bytes), now);
}

void NetLink::sendAgain(uint32_t matchNumber)
{
    if (machine.state() != LinkState::Ready)
        return;
    unsigned char bytes[kMaxMessageBytes];
    sendReliable(machine.player(), bytes, encodeAgain({matchNumber}, bytes));
}

void NetLink::sendCheck(const CheckMessage& check)
{
    if (machine.state() != LinkState::Ready)
        return;
    unsigned char bytes[kMaxMessageBytes];
    sendReliable(machine.player(), bytes, encodeCheck(check, bytes));
}

void NetLink::flush(double now)
{
    outgoing.release(now, [this](const unsigned char* data, size_t size) {
        ENetPeer* peer = peerOf(machine.player());
        if (!peer || machine.state() != LinkState::Ready)
            return;
        ENetPacket* packet = enet_packet_create(data, size, ENET_PACKET_FLAG_UNSEQUENCED);
        if (packet && enet_peer_send(peer, 1, packet) != 0)
            enet_packet_destroy(packet);
    });
    enet_host_flush(enetHost);
    sentBytes = enetHost->totalSentData;
    receivedBytes = enetHost->totalReceivedData;
}

void NetLink::leave(double waitSeconds)
{
    ENetPeer* peer = peerOf(machine.player());
    machine.leave();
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
    if (peer)
        enet_peer_reset(peer);
}
