/*
 * Wraps a shared socket on the discovery port. Each answer call encodes the announcement once,
 * then reads up to kMaxDatagramsPerCall waiting datagrams and sends that reply to the sender of
 * each valid Query, counting the sends that succeed.
 */
#include "net/DiscoveryResponder.h"

std::unique_ptr<DiscoveryResponder> DiscoveryResponder::open(uint16_t discoveryPort, std::string& error)
{
    std::unique_ptr<DatagramSocket> socket = DatagramSocket::open(discoveryPort, true, error);
    if (!socket)
        return nullptr;
    return std::unique_ptr<DiscoveryResponder>(new DiscoveryResponder(std::move(socket)));
}

void DiscoveryResponder::answer(const GameAnnouncement& game)
{
    unsigned char reply[kMaxDiscoveryReplyBytes];
    const size_t replySize = encodeDiscoveryReply(game, reply);
    // The buffer holds exactly one Query, so a larger datagram comes back as size 41 and fails
    // isDiscoveryQuery.
    unsigned char query[kDiscoveryQueryBytes];
    socket->receiveEach(kMaxDatagramsPerCall, query, sizeof query, [&](size_t size, uint32_t host, uint16_t from) {
        // Port 0 cannot be answered, and the broadcast address would be a host's own echo.
        if (isDiscoveryQuery(query, size) && from != 0 && host != DatagramSocket::kBroadcast &&
            socket->sendTo(host, from, reply, replySize))
            ++replies;
    });
}
