#pragma once

#include "net/DatagramSocket.h"
#include "net/Discovery.h"

#include <cstdint>
#include <memory>
#include <string>

// A hosting game's answer to "who plays here?": listens on the discovery port and replies to
// each Query with the game's announcement. It reads a bounded number of datagrams a call, so
// a flood of them costs the host a fixed amount of work a frame and nothing else.
class DiscoveryResponder {
public:
    static constexpr int kMaxDatagramsPerCall = 32;

    // Listens on `discoveryPort` beside any other game on this machine. Null with `error`
    // set when it cannot (the game can still be joined by its address).
    static std::unique_ptr<DiscoveryResponder> open(uint16_t discoveryPort, std::string& error);

    // Answers the queries that arrived since the last call with `game`.
    void answer(const GameAnnouncement& game);
    uint16_t port() const { return socket->port(); }
    int64_t answered() const { return replies; }

private:
    explicit DiscoveryResponder(std::unique_ptr<DatagramSocket> socket) : socket(std::move(socket)) {}

    std::unique_ptr<DatagramSocket> socket;
    int64_t replies = 0;
};
