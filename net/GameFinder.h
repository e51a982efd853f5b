#pragma once

#include "net/DatagramSocket.h"
#include "net/Discovery.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A game hosting on the network, as its replies describe it.
struct FoundGame {
    GameAnnouncement game;
    std::string host;      // the address the reply came from: where to join
    double lastHeard = 0.0;
};

// Asks the network which games host on it and keeps the list of those that answered lately.
// Replies are untrusted: a malformed one, one of another protocol or one from a port other
// than the discovery port is dropped; the list holds at most kMaxGames.
class GameFinder {
public:
    static constexpr size_t kMaxGames = 32;
    static constexpr double kForgetSeconds = 3.5; // a game silent this long leaves the list
    static constexpr int kMaxDatagramsPerCall = 64;

    // Asks `address` (a name or an IPv4 address), or by broadcast when it is empty, on
    // `discoveryPort`. Null with `error` set when no socket or no such address.
    static std::unique_ptr<GameFinder> open(uint16_t discoveryPort, const std::string& address,
                                            std::string& error);

    // Sends a query (once a second is plenty).
    void ask();
    // Reads the replies that arrived; forgets games not heard of since `now` - kForgetSeconds.
    void poll(double now);
    // Sorted by name, then address.
    const std::vector<FoundGame>& games() const { return found; }
    int64_t refused() const { return refusedReplies; }

private:
    GameFinder(std::unique_ptr<DatagramSocket> socket, uint32_t target, uint16_t discoveryPort)
        : socket(std::move(socket)), target(target), discoveryPort(discoveryPort) {}
    void heard(const GameAnnouncement& game, uint32_t host, double now);

    std::unique_ptr<DatagramSocket> socket;
    uint32_t target;
    uint16_t discoveryPort;
    std::vector<FoundGame> found;
    int64_t refusedReplies = 0;
};
