/*
 * Sends discovery Queries from its own socket to one address or to the broadcast address, and
 * keeps the games that reply. poll reads the waiting replies, merges each valid one through heard,
 * then forgets entries silent longer than kForgetSeconds; ask runs on the caller's own schedule.
 * The list stays sorted and holds at most kMaxGames.
 */
#include "net/GameFinder.h"

#include "net/NetProtocol.h"

#include <algorithm>

namespace {
constexpr uint32_t kLoopback = 0x0100007fu; // 127.0.0.1 in network order
}

std::unique_ptr<GameFinder> GameFinder::open(uint16_t discoveryPort, const std::string& address, std::string& error)
{
    uint32_t target = DatagramSocket::kBroadcast;
    if (!address.empty() && !DatagramSocket::resolve(address, target)) {
        error = "Cannot find the address '" + address + "'";
        return nullptr;
    }
    // Port 0 lets the system pick a free port, and not sharing it means replies to this finder
    // reach only it.
    std::unique_ptr<DatagramSocket> socket = DatagramSocket::open(0, false, error);
    if (!socket)
        return nullptr;
    return std::unique_ptr<GameFinder>(new GameFinder(std::move(socket), target, discoveryPort));
}

void GameFinder::ask()
{
    unsigned char query[kDiscoveryQueryBytes];
    const size_t size = encodeDiscoveryQuery(kProtocolVersion, query);
    // A machine without a network still finds the games it hosts itself.
    if (!socket->sendTo(target, discoveryPort, query, size) && target == DatagramSocket::kBroadcast)
        socket->sendTo(kLoopback, discoveryPort, query, size);
}

void GameFinder::poll(double now)
{
    // A reply longer than this buffer comes back as 35 bytes, fails decoding and counts as
    // refused.
    unsigned char reply[kMaxDiscoveryReplyBytes];
    socket->receiveEach(kMaxDatagramsPerCall, reply, sizeof reply, [&](size_t size, uint32_t host, uint16_t from) {
        GameAnnouncement game;
        if (from == discoveryPort && decodeDiscoveryReply(reply, size, kProtocolVersion, game))
            heard(game, host, now);
        else
            ++refusedReplies;
    });
    // Forgetting runs after reading, so a game heard in this call has age 0 and stays. Heard at
    // 10.0, it is gone at 13.6 (3.6 > 3.5).
    found.erase(std::remove_if(found.begin(), found.end(),
                               [now](const FoundGame& game) { return now - game.lastHeard > kForgetSeconds; }),
                found.end());
}

void GameFinder::heard(const GameAnnouncement& game, uint32_t host, double now)
{
    const std::string address = DatagramSocket::hostText(host);
    auto same = std::find_if(found.begin(), found.end(), [&](const FoundGame& known) {
        // An entry is keyed by address text and announced port, so two games on one machine are
        // separate, and a repeated reply updates its entry in place.
        return known.host == address && known.game.port == game.port;
    });
    if (same == found.end()) {
        // When the list is full, new games are ignored but known ones still refresh.
        if (found.size() >= kMaxGames)
            return;
        found.push_back({game, address, now});
    } else {
        same->game = game;
        same->lastHeard = now;
    }
    std::sort(found.begin(), found.end(), [](const FoundGame& a, const FoundGame& b) {
        return a.game.name != b.game.name ? a.game.name < b.game.name
                                          : a.host != b.host ? a.host < b.host : a.game.port < b.game.port;
    });
}
