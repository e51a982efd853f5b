/*
 * Checks LAN game discovery from end to end: the reply and query encoders against their decoders,
 * the decoder against malformed and randomly damaged replies, the cleaning of game names, and a
 * responder and a finder talking over loopback UDP. Replies are built by encodeDiscoveryReply into
 * a buffer of the largest reply size, which is then cut to the length the encoder returns. The
 * socket tests take a port the system just handed out. They drive the finder with pollUntil, which
 * interleaves ask, the responder's answer and poll, passing a clock measured from the loop's own
 * start. The last test runs the sim command twice, with one thread hosting and the other finding.
 */
#include "headless/SimCommand.h"
#include "net/DiscoveryResponder.h"
#include "net/GameFinder.h"
#include "net/NetProtocol.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes replyBytes(const GameAnnouncement& game)
{
    // The vector is sized for the largest reply, then shrunk to the count the encoder reports, so
    // it holds exactly one reply and nothing after it; the cases that append or cut bytes rely on
    // that exact length.
    Bytes bytes(kMaxDiscoveryReplyBytes);
    bytes.resize(encodeDiscoveryReply(game, bytes.data()));
    return bytes;
}

GameAnnouncement sampleGame()
{
    // The protocol must match ours for decodeDiscoveryReply to accept the reply, and port 0 is
    // refused, so a nonzero port is set.
    GameAnnouncement game;
    game.protocol = kProtocolVersion;
    game.port = 7470;
    game.full = false;
    game.name = "Kitchen PC";
    return game;
}

// A UDP port free a moment ago, so that tests running side by side do not answer each other.
uint16_t freePort()
{
    std::string error;
    // Port 0 lets the system choose a port. The socket closes when it goes out of scope, so the
    // port is only likely to be free, and 0 comes back if opening failed.
    std::unique_ptr<DatagramSocket> socket = DatagramSocket::open(0, false, error);
    return socket ? socket->port() : 0;
}

// Asks until `found` holds or a second has passed.
template <typename Done>
void pollUntil(GameFinder& finder, DiscoveryResponder* responder, const GameAnnouncement& game, Done done)
{
    // The loop runs at most 200 times with a 5 ms sleep, so about a second. ask goes out on
    // iterations 0, 20, 40 and so on, roughly every 100 ms, while the responder answers on every
    // pass and poll gets the seconds elapsed since the loop began.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200 && !done(); ++i) {
        if (i % 20 == 0)
            finder.ask();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (responder)
            responder->answer(game);
        finder.poll(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

}

TEST(Discovery, AReplyComesBackAsSent)
{
    // The cases are the sample game, the highest port with the full flag set and a one-byte name,
    // and port 1 with a name of the maximum length.
    for (GameAnnouncement game : {sampleGame(), GameAnnouncement{kProtocolVersion, 65535, true, "x"},
                                  GameAnnouncement{kProtocolVersion, 1, false, std::string(kMaxGameNameBytes, '~')}}) {
        const Bytes bytes = replyBytes(game);
        GameAnnouncement got;
        ASSERT_TRUE(decodeDiscoveryReply(bytes.data(), bytes.size(), kProtocolVersion, got)) << game.name;
        EXPECT_EQ(got.port, game.port);
        EXPECT_EQ(got.full, game.full);
        EXPECT_EQ(got.name, game.name);
    }
    unsigned char query[kDiscoveryQueryBytes];
    EXPECT_TRUE(isDiscoveryQuery(query, encodeDiscoveryQuery(kProtocolVersion, query)));
    // One byte short of a query is not a query.
    EXPECT_FALSE(isDiscoveryQuery(query, kDiscoveryQueryBytes - 1));
}

TEST(Discovery, BadRepliesAreRefused)
{
    const Bytes good = replyBytes(sampleGame());
    auto changed = [&](size_t at, unsigned char value) {
        Bytes bytes = good;
        bytes[at] = value;
        return bytes;
    };
    Bytes longName = replyBytes({kProtocolVersion, 7470, false, std::string(kMaxGameNameBytes, 'a')});
    // The case labels treat byte 9 as the name length. It claims one more than the maximum, and
    // one extra name byte makes the lengths agree, so only the limit is broken.
    longName[9] = kMaxGameNameBytes + 1;
    longName.push_back('a');
    Bytes otherProtocol = replyBytes({static_cast<uint16_t>(kProtocolVersion + 1), 7470, false, "Kitchen PC"});
    Bytes query(kDiscoveryQueryBytes);
    encodeDiscoveryQuery(kProtocolVersion, query.data());
    // Both port bytes, 6 and 7, are cleared to give port 0.
    Bytes portZero = changed(6, 0);
    portZero[7] = 0;
    Bytes extraByte = good;
    extraByte.push_back('!');
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"nothing", {}},
        {"the header alone", Bytes(good.begin(), good.begin() + kDiscoveryReplyHeaderBytes)},
        {"a byte short", Bytes(good.begin(), good.end() - 1)},
        {"a byte beyond its name", extraByte},
        {"a name longer than a name can be", longName},
        {"far too long", Bytes(1000, 'O')},
        {"another magic", changed(3, 'Q')},
        {"a query", query},
        {"another protocol", otherProtocol},
        {"port 0", portZero},
        {"an unknown state", changed(8, 2)},
        {"an empty name", changed(9, 0)},
        {"a bell in the name", changed(10, 0x07)},
        {"a line break in the name", changed(12, '\n')},
        {"a delete in the name", changed(10, 0x7f)},
        {"a byte above ASCII in the name", changed(15, 0xc3)},
    };
    // Besides refusal, each case checks that a failed decode leaves the output untouched.
    for (const auto& bad : cases) {
        GameAnnouncement got;
        got.name = "untouched";
        EXPECT_FALSE(decodeDiscoveryReply(bad.bytes.data(), bad.bytes.size(), kProtocolVersion, got)) << bad.what;
        EXPECT_EQ(got.name, "untouched") << bad.what;
    }

    // Random damage to a good reply: whatever is taken is a name that can be shown as it is.
    std::mt19937 random(7);
    // Each run overwrites between one and four bytes, cycling with run % 4. A third of the time
    // the length is also set at random, from 0 up to three bytes past the largest reply, with zero
    // padding when it grows. The seed is fixed, so the runs repeat exactly.
    for (int run = 0; run < 20000; ++run) {
        Bytes bytes = good;
        for (int k = 0, hits = 1 + run % 4; k < hits; ++k)
            bytes[random() % bytes.size()] = static_cast<unsigned char>(random());
        bytes.resize(random() % 3 == 0 ? random() % (kMaxDiscoveryReplyBytes + 4) : bytes.size());
        GameAnnouncement got;
        if (!decodeDiscoveryReply(bytes.data(), bytes.size(), kProtocolVersion, got))
            continue;
        // Whatever is accepted must keep the rules the named cases enforce: a name of 1 to
        // kMaxGameNameBytes printable ASCII characters and a nonzero port.
        ASSERT_GE(got.name.size(), 1u);
        ASSERT_LE(got.name.size(), kMaxGameNameBytes);
        for (char c : got.name)
            ASSERT_TRUE(c >= 0x20 && c <= 0x7e) << run;
        ASSERT_NE(got.port, 0);
    }
}

TEST(Discovery, NamesAreTextOnlyAndShort)
{
    // Tabs, line breaks and the spaces around the name are dropped, and a name is cut to
    // kMaxGameNameBytes. An escape byte and bytes above ASCII are removed, and a name left with
    // nothing printable falls back to a default. The machine's own name must already come out
    // clean.
    EXPECT_EQ(gameName("  Kitchen\tPC\n "), "KitchenPC");
    EXPECT_EQ(gameName(std::string(40, 'z')), std::string(kMaxGameNameBytes, 'z'));
    EXPECT_EQ(gameName(std::string(23, 'z') + " tail"), std::string(23, 'z'));
    EXPECT_EQ(gameName("\x1b[31m\xc3\xa9"), "[31m");
    EXPECT_EQ(gameName("\x01\x02 "), "Ovu");
    const std::string machine = machineGameName();
    EXPECT_EQ(gameName(machine), machine);
}

TEST(Discovery, AHostAnswersAndIsFound)
{
    const uint16_t discoveryPort = freePort();
    std::string error;
    std::unique_ptr<DiscoveryResponder> responder = DiscoveryResponder::open(discoveryPort, error);
    ASSERT_TRUE(responder) << error;
    std::unique_ptr<GameFinder> finder = GameFinder::open(discoveryPort, "127.0.0.1", error);
    ASSERT_TRUE(finder) << error;

    GameAnnouncement game = sampleGame();
    game.port = 41234;
    // The announced game port differs from the discovery port, so the checks show the finder
    // reports what was announced, not where the answer came from.
    pollUntil(*finder, responder.get(), game, [&] { return !finder->games().empty(); });
    ASSERT_EQ(finder->games().size(), 1u);
    EXPECT_EQ(finder->games()[0].host, "127.0.0.1");
    EXPECT_EQ(finder->games()[0].game.port, 41234);
    EXPECT_EQ(finder->games()[0].game.name, "Kitchen PC");
    EXPECT_FALSE(finder->games()[0].game.full);

    // A player joined: the next answer says so, and the list keeps one entry.
    game.full = true;
    // The wait ends only once the entry shows full, which only a newer reply can cause. The size
    // check that follows shows the second reply replaced the entry instead of adding one.
    pollUntil(*finder, responder.get(), game, [&] { return finder->games()[0].game.full; });
    ASSERT_EQ(finder->games().size(), 1u);
    EXPECT_TRUE(finder->games()[0].game.full);

    // Silent hosts leave the list.
    finder->poll(1000.0);
    EXPECT_TRUE(finder->games().empty());
}

// A stranger on the discovery port answers each query with junk first, then a good reply.
TEST(Discovery, TheFinderListsOnlyGoodReplies)
{
    std::string error;
    std::unique_ptr<DatagramSocket> stranger = DatagramSocket::open(0, false, error);
    ASSERT_TRUE(stranger) << error;
    // The finder uses the stranger's own port as its discovery port, so the stranger receives the
    // query and learns the finder's address and port from it.
    std::unique_ptr<GameFinder> finder = GameFinder::open(stranger->port(), "127.0.0.1", error);
    ASSERT_TRUE(finder) << error;
    finder->ask();

    unsigned char query[64];
    uint32_t host = 0;
    uint16_t from = 0;
    long size = -1;
    for (int i = 0; i < 200 && size < 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        size = stranger->receive(query, sizeof query, host, from);
    }
    ASSERT_EQ(size, static_cast<long>(kDiscoveryQueryBytes));
    ASSERT_TRUE(isDiscoveryQuery(query, kDiscoveryQueryBytes));

    Bytes junk = replyBytes(sampleGame());
    // A line break in the name turns an otherwise good reply into junk, and the 600 bytes exceed
    // any reply.
    junk[10] = '\n';
    const Bytes tooLong(600, 'O');
    const Bytes good = replyBytes(sampleGame());
    for (const Bytes& bytes : {junk, tooLong, good})
        ASSERT_TRUE(stranger->sendTo(host, from, bytes.data(), bytes.size()));
    // No responder is passed, so the only replies are the three sent above, and refused counts the
    // two bad ones.
    pollUntil(*finder, nullptr, {}, [&] { return !finder->games().empty(); });
    ASSERT_EQ(finder->games().size(), 1u);
    EXPECT_EQ(finder->games()[0].game.name, "Kitchen PC");
    EXPECT_EQ(finder->refused(), 2);
}

TEST(Discovery, FindGamesFindsAHostingSim)
{
    const uint16_t discoveryPort = freePort();
    const uint16_t gamePort = freePort();
    ASSERT_NE(discoveryPort, 0);
    const std::string discovery = std::to_string(discoveryPort), game = std::to_string(gamePort);
    std::ostringstream hostOut, hostErr;
    std::thread host([&] {
        // The name carries a bell, which both expected outputs leave out; the host waits and then
        // reports that no player came.
        const char* argv[] = {"ovu-sim", "--host", "--port", game.c_str(), "--discovery-port", discovery.c_str(),
                              "--name", "Test \x07host", "--wait", "4"};
        runSimCommand(10, argv, hostOut, hostErr);
    });
    // This gives the host thread time to open its sockets before the finder asks.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const char* argv[] = {"ovu-sim", "--find-games", "2", "--address", "127.0.0.1", "--discovery-port",
                          discovery.c_str()};
    std::ostringstream out, err;
    const int status = runSimCommand(7, argv, out, err);
    host.join();
    EXPECT_EQ(status, 0) << err.str();
    EXPECT_EQ(out.str(), "game Test host 127.0.0.1:" + game + " open\n");
    EXPECT_EQ(hostOut.str(), "hosting Test host on port " + game + "\nno player came\n") << hostErr.str();
}
