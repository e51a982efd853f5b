#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Finding games on the local network: a game that asks broadcasts a Query on the discovery
// port; every game hosting there answers with a Reply to the sender. All numbers little-endian.
//
//   name   bytes       fields
//   Query  40          "OVUQ", u16 protocol of the asker, 34 zero bytes
//   Reply  10 + n      "OVUR", u16 protocol, u16 port, u8 state (0 open, 1 full), u8 n,
//                      n bytes of the host's name (printable ASCII, 1 to 24)
//
// A Query is never shorter than the longest Reply, so a forged sender address cannot make a
// host send a stranger more than it was sent. Nothing in a Reply is trusted beyond its text:
// the address to join is the one it came from, the name is shown as plain text.

constexpr uint16_t kDefaultDiscoveryPort = 7471;
constexpr size_t kMaxGameNameBytes = 24;
constexpr size_t kDiscoveryQueryBytes = 40;
constexpr size_t kDiscoveryReplyHeaderBytes = 10;
constexpr size_t kMaxDiscoveryReplyBytes = kDiscoveryReplyHeaderBytes + kMaxGameNameBytes;
static_assert(kDiscoveryQueryBytes >= kMaxDiscoveryReplyBytes, "a reply must not outgrow its query");

// What a hosting game says of itself.
struct GameAnnouncement {
    uint16_t protocol = 0;
    uint16_t port = 0;   // where it waits for a player; never 0
    bool full = false;   // it already has a player
    std::string name;    // printable ASCII, 1 to kMaxGameNameBytes characters
};

// `out` holds at least kDiscoveryQueryBytes; returns the size written.
size_t encodeDiscoveryQuery(uint16_t protocol, unsigned char* out);
// True for a Query of any protocol (the Reply tells the asker ours).
bool isDiscoveryQuery(const unsigned char* data, size_t size);

// `out` holds at least kMaxDiscoveryReplyBytes; the name must already be a game name.
size_t encodeDiscoveryReply(const GameAnnouncement& game, unsigned char* out);
// Fills `game` from a Reply of protocol `protocol`; false for anything else: too short or too
// long, another protocol, port 0, an unknown state, a name that is empty, longer than its
// bytes or than kMaxGameNameBytes, or holds anything but printable ASCII. Reads nothing
// beyond `size`.
bool decodeDiscoveryReply(const unsigned char* data, size_t size, uint16_t protocol, GameAnnouncement& game);

// A name fit to announce: the printable ASCII characters of `wanted`, spaces at either end
// dropped, cut to kMaxGameNameBytes; `fallback` (already fit) when nothing is left.
std::string gameName(const std::string& wanted, const std::string& fallback = "Ovu");
// This machine's host name as a game name.
std::string machineGameName();
