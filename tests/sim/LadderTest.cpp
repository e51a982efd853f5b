#include "headless/HeadlessMatch.h"
#include "headless/Ladder.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

int runLadder(std::vector<std::string> args, std::string& out)
{
    args.insert(args.begin(), {"ovu-sim", "--ladder"});
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    std::ostringstream o, e;
    const int status = runLadderCommand(static_cast<int>(argv.size()), argv.data(), o, e);
    out = o.str() + e.str();
    return status;
}

TEST(LadderTest, PlaysEveryPairBothWaysAndEndsWithOneLinePerLevel)
{
    std::string one, two;
    ASSERT_EQ(runLadder({"--matches", "1", "--minutes", "0.1"}, one), 0);
    ASSERT_EQ(runLadder({"--matches", "1", "--minutes", "0.1", "--threads", "2"}, two), 0);
    EXPECT_EQ(one, two); // the same matches on any number of threads
    const std::regex line(R"(level (\w+) beats (\w+) in \d+ %)");
    std::vector<std::string> pairs;
    for (std::sregex_iterator m(one.begin(), one.end(), line), end; m != end; ++m)
        pairs.push_back((*m)[1].str() + ">" + (*m)[2].str());
    std::vector<std::string> expected = {"easy>newcomer", "normal>easy", "hard>normal", "adaptive>easy"};
    if (ladderPlayers().size() == 9)
        expected.push_back("learned>easy");
    EXPECT_EQ(pairs, expected) << one;
    // Each of the players met each other once each way round: 2 * (players - 1) matches.
    const LadderResult result = playLadder({1, 0.05, 1, 1});
    for (const LadderRecord& record : result.overall)
        EXPECT_EQ(record.matches, 2 * (static_cast<int>(result.players.size()) - 1));
}

TEST(LadderTest, WrongArgumentsPrintTheUsage)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--matches"}, {"--matches", "0"}, {"--minutes", "-1"}, {"--threads", "x"}, {"--seed", "3"}}) {
        std::string out;
        EXPECT_EQ(runLadder(args, out), 2) << args[0];
        EXPECT_NE(out.find("usage: ovu-sim --ladder"), std::string::npos);
    }
}

// Found by the ladder: the rusher pressed the adaptive computer's car nose to nose against its
// own end wall, where neither driving nor backing off moved it, for the rest of the match.
TEST(LadderTest, AComputerCarPinnedByTheOtherGetsFree)
{
    HeadlessSetup setup;
    setup.blue.kind = DriverKind::Rusher;
    setup.red.kind = DriverKind::Bot;
    setup.red.level = BotLevel::Adaptive;
    setup.minutes = 3.0;
    const MatchOutcome outcome = playHeadlessMatch(setup, 105);
    EXPECT_LT(outcome.stuckSeconds[1], 3.0);
}

}
