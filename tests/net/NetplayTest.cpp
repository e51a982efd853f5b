#include "headless/Netplay.h"
#include "headless/SimCommand.h"
#include "sim/ReplayFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

namespace {

int runSim(const std::vector<std::string>& args, std::string& out)
{
    std::vector<const char*> argv = {"ovu-sim"};
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    std::ostringstream outStream, errStream;
    const int status = runSimCommand(static_cast<int>(argv.size()), argv.data(), outStream, errStream);
    out = outStream.str() + errStream.str();
    return status;
}

}

// Two games over the loopback through a good, a fair and a bad link: the same match on both
// sides, equal to an offline replay of the confirmed controls.
TEST(Netplay, HoldsOverGoodAndBadLinks)
{
    const struct {
        double delayMs, jitterMs, lossPercent;
        DriverKind players;
    } cases[] = {
        // delay jitter loss  players
        {0, 0, 0, DriverKind::Random},
        {50, 10, 0, DriverKind::Random},
        {100, 30, 5, DriverKind::Random},
        {100, 30, 5, DriverKind::Bot}, // bots change their controls nearly every tick
    };
    for (const auto& c : cases) {
        NetplaySetup setup;
        setup.ticks = 900;
        setup.seed = 3;
        setup.link = {c.delayMs, c.jitterMs, c.lossPercent, 1};
        setup.blue.kind = setup.red.kind = c.players;
        const NetplayOutcome outcome = playNetplay(setup);
        EXPECT_TRUE(outcome.ok) << c.delayMs << " ms: " << outcome.difference;
        for (const NetplayPeer& peer : outcome.peers) {
            EXPECT_EQ(peer.replay.ticks(), 900);
            EXPECT_LE(peer.longest, 8);
            if (c.delayMs >= 100) {
                EXPECT_GT(peer.rollbacks, 0);
            }
        }
    }
}

TEST(Netplay, PrintsOneLinePerPeerAndTheVerdict)
{
    std::string out;
    ASSERT_EQ(runSim({"--netplay", "--ticks", "240", "--seed", "5", "--delay", "30", "--jitter", "5", "--loss", "2.5"},
                     out),
              0)
        << out;
    EXPECT_TRUE(std::regex_match(out, std::regex("peer blue hash [0-9a-f]{16} rollbacks \\d+ longest \\d+ stalls \\d+\n"
                                                 "peer red hash [0-9a-f]{16} rollbacks \\d+ longest \\d+ stalls \\d+\n"
                                                 "netplay ok\n")))
        << out;

    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--netplay", "--seed", "1"},                                  // no length
             {"--netplay", "--ticks", "10", "--seed", "1", "--loss", "101"}, // more than all packets
             {"--netplay", "--ticks", "10", "--seed", "1", "--delay"},       // a name without its value
             {"--sync-test", "--ticks", "10", "--seed", "1", "--check-distance", "9"},
             {"--sync-test", "--ticks", "10", "--seed", "1"},
         })
        EXPECT_EQ(runSim(bad, out), 2) << bad.back();
}

// Nothing gets through any more: both sides give up after five seconds.
TEST(Netplay, ASilentLinkEndsInConnectionLost)
{
    NetplaySetup setup;
    setup.ticks = 600;
    setup.link.lossPercent = 100.0;
    const NetplayOutcome outcome = playNetplay(setup);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.peers[0].problem, "Connection lost: nothing came for 5 s");
    EXPECT_EQ(outcome.peers[1].problem, "Connection lost: nothing came for 5 s");
    EXPECT_NEAR(outcome.seconds, 5.0, 0.5);
}

// A side whose state is pushed apart ends the match with "Desync at tick 120" on both sides;
// each writes its replay and the state of tick 60, the last they agreed on. The untouched
// side's replay still verifies.
TEST(Netplay, ADesyncIsReportedAndLeavesItsFilesBehind)
{
    TempDir dir;
    NetplaySetup setup;
    setup.ticks = 600;
    setup.blue.kind = setup.red.kind = DriverKind::Idle;
    setup.corruptFromTick = 100;
    setup.desyncFolder = dir.path();
    const NetplayOutcome outcome = playNetplay(setup);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.peers[0].problem, "Desync at tick 120");
    EXPECT_EQ(outcome.peers[1].problem, "Desync at tick 120");
    EXPECT_EQ(outcome.difference, "blue: Desync at tick 120");

    for (const char* side : {"blue", "red"}) {
        std::ifstream snapshotFile(dir.path() + "/" + side + "-agreed-tick-60.snapshot", std::ios::binary);
        ASSERT_TRUE(snapshotFile) << side;
        MatchSnapshot snapshot{{std::istreambuf_iterator<char>(snapshotFile), {}}};
        Match agreed;
        EXPECT_TRUE(agreed.restore(snapshot)) << side;
        EXPECT_EQ(agreed.ticks(), 60);
        Replay replay;
        std::string error;
        ASSERT_TRUE(readReplayFile(dir.path() + "/" + side + "-desync.ovureplay", replay, error)) << error;
        EXPECT_GE(replay.ticks(), 120);
        EXPECT_EQ(replay.hashes()[0], agreed.stateHash()) << side;
    }
    std::string out;
    EXPECT_EQ(runSim({"--verify-replay", dir.path() + "/blue-desync.ovureplay"}, out), 0) << out;

    // Each side's chain of hashes since the agreed tick 60: the same up to the tick the red
    // ball was first pushed, different from there on.
    std::map<long long, std::string> chains[2];
    for (int k = 0; k < 2; ++k) {
        std::ifstream in(dir.path() + "/" + (k == 0 ? "blue" : "red") + "-hashes.txt");
        std::string word, hash;
        long long tick = 0;
        while (in >> word >> tick >> word >> hash)
            chains[k][tick] = hash;
        ASSERT_FALSE(chains[k].empty());
        EXPECT_EQ(chains[k].begin()->first, 61);
    }
    long long parted = -1;
    for (const auto& [tick, hash] : chains[0])
        if (chains[1].count(tick) && chains[1][tick] != hash) {
            parted = tick;
            break;
        }
    EXPECT_GE(parted, 100);
    EXPECT_LE(parted, 102);

    // The same from the command line, into a folder it names.
    TempDir other;
    EXPECT_EQ(runSim({"--netplay", "--ticks", "600", "--seed", "1", "--corrupt-from", "100", "--desync-folder",
                      other.path()},
                     out),
              1)
        << out;
    EXPECT_NE(out.find("netplay desync at tick 120 (red)"), std::string::npos) << out;
    EXPECT_TRUE(std::ifstream(other.path() + "/red-hashes.txt").good());
}

// A push in the last ticks, over a late and lossy link where the last ticks are run again
// after every arrival: the re-runs must not wash it out, or a difference at the end would pass.
TEST(Netplay, APushInTheLastTicksEndsInADesyncOnBothSides)
{
    for (const long long from : {590LL, 600LL}) {
        NetplaySetup setup;
        setup.ticks = 600;
        setup.seed = 7;
        setup.link = {100, 30, 5, 1};
        setup.blue.kind = setup.red.kind = DriverKind::Bot;
        setup.corruptFromTick = from;
        const NetplayOutcome outcome = playNetplay(setup);
        EXPECT_FALSE(outcome.ok) << from;
        EXPECT_EQ(outcome.peers[0].problem, "Desync at tick 600") << from;
        EXPECT_EQ(outcome.peers[1].problem, "Desync at tick 600") << from;
    }
}

TEST(Netplay, SyncTestRunsEveryTickTwice)
{
    for (const char* distance : {"1", "8"}) {
        std::string out;
        EXPECT_EQ(runSim({"--sync-test", "--ticks", "400", "--seed", "2", "--check-distance", distance}, out), 0);
        EXPECT_EQ(out, "sync test ok ticks 400\n") << distance;
    }
}
