/*
 * Builds and checks the discovery datagrams byte by byte, and turns any text into a name fit to
 * announce. A Query is zero-filled to its fixed size, with the magic and the protocol at its
 * start. A Reply packs protocol, port, full flag and name length into its header, followed by the
 * name. Decoding checks every field and length before it touches the announcement, so a reply is
 * taken whole or not at all.
 */
#include "net/Discovery.h"

#include <cstring>
#include <unistd.h>

namespace {

constexpr unsigned char kQueryMagic[4] = {'O', 'V', 'U', 'Q'};
constexpr unsigned char kReplyMagic[4] = {'O', 'V', 'U', 'R'};

bool printable(unsigned char c)
{
    return c >= 0x20 && c <= 0x7e;
}

// Low byte first: the bytes 0x2f, 0x1d read as 0x1d2f, which is 7471.
uint16_t readU16(const unsigned char* data)
{
    return static_cast<uint16_t>(data[0] | (data[1] << 8));
}

void writeU16(uint16_t value, unsigned char* out)
{
    out[0] = static_cast<unsigned char>(value);
    out[1] = static_cast<unsigned char>(value >> 8);
}

}

size_t encodeDiscoveryQuery(uint16_t protocol, unsigned char* out)
{
    // Zeroing first keeps every byte after the protocol at zero.
    std::memset(out, 0, kDiscoveryQueryBytes);
    std::memcpy(out, kQueryMagic, sizeof kQueryMagic);
    writeU16(protocol, out + 4);
    return kDiscoveryQueryBytes;
}

bool isDiscoveryQuery(const unsigned char* data, size_t size)
{
    // Only the size and the magic are checked, not the protocol, so an asker of any version gets
    // an answer.
    return size == kDiscoveryQueryBytes && std::memcmp(data, kQueryMagic, sizeof kQueryMagic) == 0;
}

size_t encodeDiscoveryReply(const GameAnnouncement& game, unsigned char* out)
{
    // Cutting the name keeps its length within the byte at offset 9 and the reply within
    // kMaxDiscoveryReplyBytes.
    const size_t nameBytes = game.name.size() < kMaxGameNameBytes ? game.name.size() : kMaxGameNameBytes;
    std::memcpy(out, kReplyMagic, sizeof kReplyMagic);
    writeU16(game.protocol, out + 4);
    writeU16(game.port, out + 6);
    out[8] = game.full ? 1 : 0;
    out[9] = static_cast<unsigned char>(nameBytes);
    std::memcpy(out + kDiscoveryReplyHeaderBytes, game.name.data(), nameBytes);
    return kDiscoveryReplyHeaderBytes + nameBytes;
}

bool decodeDiscoveryReply(const unsigned char* data, size_t size, uint16_t protocol, GameAnnouncement& game)
{
    if (size < kDiscoveryReplyHeaderBytes || size > kMaxDiscoveryReplyBytes)
        return false;
    if (std::memcmp(data, kReplyMagic, sizeof kReplyMagic) != 0 || readU16(data + 4) != protocol)
        return false;
    const uint16_t port = readU16(data + 6);
    const unsigned char state = data[8];
    const size_t nameBytes = data[9];
    // The exact-size test refuses both trailing bytes and a length that points past the datagram,
    // e.g. n = 5 in a 12-byte datagram (10 + 5 != 12).
    if (port == 0 || state > 1 || nameBytes == 0 || kDiscoveryReplyHeaderBytes + nameBytes != size)
        return false;
    for (size_t i = 0; i < nameBytes; ++i)
        if (!printable(data[kDiscoveryReplyHeaderBytes + i]))
            return false;
    game.protocol = protocol;
    game.port = port;
    game.full = state == 1;
    // `game` is written only after every check has passed.
    game.name.assign(reinterpret_cast<const char*>(data + kDiscoveryReplyHeaderBytes), nameBytes);
    return true;
}

std::string gameName(const std::string& wanted, const std::string& fallback)
{
    std::string name;
    for (char c : wanted)
        if (printable(static_cast<unsigned char>(c)))
            name += c;
    // For "  my game  ", first is 2 and the substr keeps "my game".
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos)
        return fallback;
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    // The cut can leave a space at the new end; this drops it again. The first character is not a
    // space, so the result is never empty.
    if (name.size() > kMaxGameNameBytes)
        name.resize(kMaxGameNameBytes);
    return name.substr(0, name.find_last_not_of(' ') + 1);
}

std::string machineGameName()
{
    char host[256] = {};
    // One byte less than the buffer leaves the last byte zero, so `host` stays terminated even
    // when the name was cut.
    if (gethostname(host, sizeof host - 1) != 0)
        return gameName("");
    return gameName(host);
}
