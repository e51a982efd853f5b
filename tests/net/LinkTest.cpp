#include "net/NetLink.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

HelloMessage hello(uint64_t build = 0xabc)
{
    HelloMessage h;
    h.simulationBuild = build;
    return h;
}

// Polls the links until `done` holds, for at most two seconds of real time.
bool pollUntil(std::initializer_list<NetLink*> links, const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until) {
        for (NetLink* link : links)
            link->poll(0.0);
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

struct LinkPair {
    explicit LinkPair(const HelloMessage& hostHello = hello(), const HelloMessage& joinHello = hello())
    {
        std::string error;
        host = NetLink::host(0, true, hostHello, error);
        EXPECT_TRUE(host) << error;
        EXPECT_NE(host->port(), 0);
        join = NetLink::join("127.0.0.1", host->port(), joinHello, error);
        EXPECT_TRUE(join) << error;
    }
    bool settled()
    {
        return pollUntil({host.get(), join.get()}, [&] {
            return host->state() != LinkState::Connecting && join->state() != LinkState::Connecting;
        });
    }
    std::unique_ptr<NetLink> host, join;
};

// A bare ENet client that says Hello like a game and then sends whatever the test likes.
struct RawClient {
    explicit RawClient(uint16_t port)
    {
        enet_initialize();
        host = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        peer = enet_host_connect(host, &address, 2, 0);
    }
    ~RawClient() { enet_host_destroy(host); }
    void send(const unsigned char* data, size_t size, bool reliable)
    {
        enet_peer_send(peer, reliable ? 0 : 1,
                       enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED));
        enet_host_flush(host);
    }
    // Services the client; true once it was told to go.
    bool service()
    {
        ENetEvent event;
        while (enet_host_service(host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT)
                connected = true;
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
            if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                disconnected = true;
        }
        return disconnected;
    }
    ENetHost* host;
    ENetPeer* peer;
    bool connected = false;
    bool disconnected = false;
};

}

TEST(NetLink, MatchingGamesConnectAndSaySo)
{
    LinkPair pair;
    ASSERT_TRUE(pair.settled());
    EXPECT_EQ(pair.host->state(), LinkState::Ready);
    EXPECT_EQ(pair.join->state(), LinkState::Ready);
    EXPECT_EQ(pair.join->line(), "Connected to 127.0.0.1");
    EXPECT_EQ(pair.host->line(), "A player joined from 127.0.0.1");

    // An Input message crosses; the host's match length reaches the joiner.
    InputMessage input;
    input.count = 1;
    input.controls[0].throttle = 127;
    pair.join->send(input, 0.0);
    pair.join->flush(0.0);
    ASSERT_TRUE(pollUntil({pair.host.get()}, [&] { return !pair.host->inbox().empty(); }));
    EXPECT_EQ(pair.host->inbox()[0].controls[0].throttle, 127);
    EXPECT_EQ(pair.join->theirHello().matchMinutes, 3.0);
}

// Another simulation build or protocol is refused before any match, on both sides, each with
// one line naming the difference. The host goes on waiting, and a matching game then gets in.
TEST(NetLink, AnotherBuildIsRefusedAndTheHostWaitsOn)
{
    HelloMessage otherProtocol = hello();
    otherProtocol.protocol = kProtocolVersion + 1;
    const struct {
        HelloMessage joiner;
        const char* hostLine;
        const char* joinLine;
    } cases[] = {
        {hello(0xdef), "Refused: the other player's game has simulation build 0000000000000def, this one 0000000000000abc",
         "Refused: the other player's game has simulation build 0000000000000abc, this one 0000000000000def"},
        {otherProtocol, "Refused: the other player's game speaks network protocol 3, this one 2",
         "Refused: the other player's game speaks network protocol 2, this one 3"},
    };
    for (const auto& c : cases) {
        LinkPair pair(hello(), c.joiner);
        ASSERT_TRUE(pollUntil({pair.host.get(), pair.join.get()}, [&] {
            return pair.join->state() != LinkState::Connecting && !pair.host->line().empty();
        }));
        EXPECT_EQ(pair.host->state(), LinkState::Connecting);
        EXPECT_EQ(pair.join->state(), LinkState::Refused);
        EXPECT_EQ(pair.host->line(), c.hostLine);
        EXPECT_EQ(pair.join->line(), c.joinLine);

        std::string error;
        std::unique_ptr<NetLink> next = NetLink::join("127.0.0.1", pair.host->port(), hello(), error);
        ASSERT_TRUE(next) << error;
        ASSERT_TRUE(pollUntil({pair.host.get(), pair.join.get(), next.get()}, [&] {
            return pair.host->state() == LinkState::Ready && next->state() == LinkState::Ready;
        })) << pair.host->line();
    }
}

// A stranger that connects first and says nothing keeps no one out: the player who says Hello
// gets in, and the stranger is turned away. A player who leaves before the match begins puts
// the host back to waiting; once a match is on, the next one to connect is turned away.
TEST(NetLink, ASilentStrangerDoesNotKeepThePlayerOut)
{
    std::string error;
    std::unique_ptr<NetLink> host = NetLink::host(0, true, hello(), error);
    ASSERT_TRUE(host) << error;
    RawClient stranger(host->port());
    ASSERT_TRUE(pollUntil({host.get()}, [&] { stranger.service(); return stranger.connected; }));

    std::unique_ptr<NetLink> first = NetLink::join("127.0.0.1", host->port(), hello(), error);
    ASSERT_TRUE(pollUntil({host.get(), first.get()}, [&] {
        stranger.service();
        return host->state() == LinkState::Ready && first->state() == LinkState::Ready;
    }));
    EXPECT_TRUE(pollUntil({host.get()}, [&] { return stranger.service(); })) << "the stranger is turned away";

    first->leave(0.0);
    ASSERT_TRUE(pollUntil({host.get()}, [&] { return host->state() != LinkState::Ready; }));
    EXPECT_EQ(host->state(), LinkState::Connecting);
    EXPECT_EQ(host->line(), "The player left before the match");

    std::unique_ptr<NetLink> second = NetLink::join("127.0.0.1", host->port(), hello(), error);
    ASSERT_TRUE(pollUntil({host.get(), second.get()}, [&] {
        return host->state() == LinkState::Ready && second->state() == LinkState::Ready;
    }));
    host->beginMatch();
    std::unique_ptr<NetLink> late = NetLink::join("127.0.0.1", host->port(), hello(), error);
    ASSERT_TRUE(pollUntil({host.get(), second.get(), late.get()}, [&] { return late->state() != LinkState::Connecting; }));
    EXPECT_EQ(late->line(), "The host already has a player");
    EXPECT_EQ(host->state(), LinkState::Ready);

    // Now the player leaving ends the connection.
    second->leave(0.0);
    ASSERT_TRUE(pollUntil({host.get()}, [&] { return host->state() != LinkState::Ready; }));
    EXPECT_EQ(host->state(), LinkState::Left);
}

TEST(NetLink, TheOtherSideHearsThatAPlayerLeft)
{
    LinkPair pair;
    ASSERT_TRUE(pair.settled());
    pair.host->beginMatch();
    pair.join->leave(0.0);
    ASSERT_TRUE(pollUntil({pair.host.get()}, [&] { return pair.host->state() != LinkState::Ready; }));
    EXPECT_EQ(pair.host->state(), LinkState::Left);
    EXPECT_EQ(pair.host->line(), "The other player left");
}

// Joining a port where no game hosts says so within 5 s, naming the address and the port.
TEST(NetLink, AJoinNoGameAnswersSaysSoAndNamesThePort)
{
    std::string error;
    std::unique_ptr<NetLink> probe = NetLink::host(0, true, hello(), error);
    ASSERT_TRUE(probe) << error;
    const uint16_t port = probe->port();
    probe.reset(); // nobody listens there any more
    std::unique_ptr<NetLink> join = NetLink::join("127.0.0.1", port, hello(), error);
    ASSERT_TRUE(join) << error;
    const auto start = std::chrono::steady_clock::now();
    while (join->state() == LinkState::Connecting && std::chrono::steady_clock::now() - start < std::chrono::seconds(8)) {
        join->poll(0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    EXPECT_EQ(join->state(), LinkState::Lost);
    EXPECT_EQ(join->line(),
              "No game answers at 127.0.0.1 port " + std::to_string(port) + ": is one hosting there, with that port open?");
}

// A joining game that stalls (a slow first frame) longer than a join may take still gets in:
// the stall is its own, and what the host answered meanwhile is read first.
TEST(NetLink, AJoinerThatStallsStillGetsIn)
{
    LinkPair pair;
    pair.join->poll(0.0); // the request goes out
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    while (std::chrono::steady_clock::now() < until) {
        pair.host->poll(0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(pair.settled());
    EXPECT_EQ(pair.join->state(), LinkState::Ready) << pair.join->line();
    EXPECT_EQ(pair.host->state(), LinkState::Ready) << pair.host->line();
}

// A second player is turned away; a peer that keeps sending malformed messages is
// disconnected with one line, and nothing it sent reaches the match.
TEST(NetLink, StrangersAndMalformedMessagesAreTurnedAway)
{
    std::string error;
    std::unique_ptr<NetLink> host = NetLink::host(0, true, hello(), error);
    ASSERT_TRUE(host) << error;
    RawClient client(host->port());
    ASSERT_TRUE(pollUntil({host.get()}, [&] { client.service(); return client.connected; }));
    unsigned char bytes[kMaxMessageBytes];
    client.send(bytes, encodeHello(hello(), bytes), true);
    ASSERT_TRUE(pollUntil({host.get()}, [&] { client.service(); return host->state() == LinkState::Ready; }));

    RawClient stranger(host->port());
    EXPECT_TRUE(pollUntil({host.get()}, [&] { return stranger.service(); })) << "a second player is turned away";
    EXPECT_EQ(host->state(), LinkState::Ready);

    // The count starts afresh with each match.
    const unsigned char junk[] = {2, 1, 2, 3};
    for (int i = 0; i < 20; ++i)
        client.send(junk, sizeof junk, false);
    ASSERT_TRUE(pollUntil({host.get()}, [&] { client.service(); return host->malformed() == 20; }));
    host->beginMatch();
    EXPECT_EQ(host->malformed(), 0);
    for (int i = 0; i < 31; ++i)
        client.send(junk, sizeof junk, false);
    ASSERT_TRUE(pollUntil({host.get()}, [&] { client.service(); return host->malformed() == 31; }));
    EXPECT_EQ(host->state(), LinkState::Ready);
    client.send(junk, sizeof junk, false);
    ASSERT_TRUE(pollUntil({host.get()}, [&] { return client.service(); }));
    EXPECT_EQ(host->state(), LinkState::Dropped);
    EXPECT_EQ(host->line(),
              "Disconnected the other player: it kept sending malformed messages (the last too short)");
    EXPECT_TRUE(host->inbox().empty());
}
