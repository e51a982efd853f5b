// Fuzzes the network messages as they come off the wire. Any bytes give either a message or a
// reason to drop them, never a crash or a read outside the bytes. A message taken encodes back
// to exactly its bytes (a Hello of this protocol, every Input, Again and Check), and an Input
// message reaches a rollback session that ran a few ticks, which takes it or refuses it
// without changing what it sends. The same bytes as a reply to "which games host here?" give a
// game whose name is short printable text, and encode back to themselves.
#include "fuzz/FuzzSupport.h"
#include "net/Discovery.h"
#include "net/RollbackSession.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameAnnouncement game;
    if (decodeDiscoveryReply(data, size, kProtocolVersion, game)) {
        check(!game.name.empty() && game.name.size() <= kMaxGameNameBytes && game.port != 0);
        for (char c : game.name)
            check(c >= 0x20 && c <= 0x7e);
        unsigned char reply[kMaxDiscoveryReplyBytes];
        check(encodeDiscoveryReply(game, reply) == size && std::memcmp(reply, data, size) == 0);
    }

    Message message;
    const MessageProblem problem = decodeMessage(data, size, message);
    check(size <= kMaxMessageBytes || problem == MessageProblem::TooLong);
    if (problem != MessageProblem::None)
        return 0;

    unsigned char again[kMaxMessageBytes];
    size_t encoded = 0;
    switch (message.type) {
    case MessageType::Hello:
        if (message.hello.protocol != kProtocolVersion)
            return 0; // only its versions are read
        encoded = encodeHello(message.hello, again);
        break;
    case MessageType::Input:
        check(message.input.count <= kMaxInputsPerMessage);
        encoded = encodeInput(message.input, again);
        break;
    case MessageType::Again: encoded = encodeAgain(message.again, again); break;
    case MessageType::Check: encoded = encodeCheck(message.check, again); break;
    }
    check(encoded == size && std::memcmp(again, data, size) == 0);

    if (message.type == MessageType::Input) {
        RollbackSession session(0, {}, {}, 0.0);
        for (int t = 0; t < 4; ++t)
            session.advance({});
        const InputMessage before = session.message();
        if (session.receive(message.input, 0.1) == MessageProblem::None) {
            session.beginFrame(0.2);
            session.advance({});
            check(session.confirmedTicks() <= session.match().ticks());
        } else {
            const InputMessage after = session.message();
            check(after.ack == before.ack && after.first == before.first && after.count == before.count);
        }
    }
    return 0;
}
