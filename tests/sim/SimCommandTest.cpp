/*
 * Drives the simulator's command-line entry point in-process and checks what it writes and
 * returns. runSim puts the program name in front of the arguments, calls runSimCommand with string
 * streams in place of stdout and stderr, and collects the exit status and both texts. linesOf
 * splits that text into lines, and usage() takes the short usage from the start of --help, so the
 * expected error text always matches what --help prints. The tests cover help and version output,
 * rejection of bad arguments with status 2, match lines that do not depend on the thread count,
 * summary totals, and taking over a recorded replay.
 */
#include "headless/SimCommand.h"
#include "sim/ReplayFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The exit status returned by runSimCommand, and everything it wrote to the out and err streams.
struct SimRun {
    int status;
    std::string out, err;
};

// args is taken by value so the program name can be inserted first. The argv pointers are taken
// only after that insert, because inserting can reallocate the vector and move its strings. They
// stay valid because args is not changed again before the call returns.
SimRun runSim(std::vector<std::string> args)
{
    args.insert(args.begin(), "ovu-sim");
    std::vector<const char*> argv;
    for (const std::string& arg : args)
        argv.push_back(arg.c_str());
    std::ostringstream out, err;
    const int status = runSimCommand(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

// getline drops each newline, and a final newline adds no empty last line, so "a\nb\n" gives two
// lines.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The usage: the first paragraph of --help.
std::string usage()
{
    const std::string help = runSim({"--help"}).out;
    // The + 1 keeps the newline that ends the first paragraph. If the help had no blank line, find
    // would return npos, npos + 1 would wrap to 0, and the result would be empty.
    return help.substr(0, help.find("\n\n") + 1);
}

}

TEST(SimCommand, HelpAndVersionFollowTheConventions)
{
    const SimRun help = runSim({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("usage: ovu-sim ", 0), 0u) << help.out;
    // Every option is in the usage and explained below it.
    const std::string shortUsage = usage();
    // In the usage, each option must be followed by a space, a newline or ']'. That stops a match
    // on a prefix, so "--level" is not found only inside "--blue-level".
    for (const char* option : {"--matches", "--ticks", "--minutes", "--seed", "--threads", "--blue", "--red",
                               "--level", "--blue-level", "--red-level", "--goal-replays", "--verify-replay", "--from-replay", "--tick", "--out",
                               "--netplay", "--delay", "--delay-back", "--jitter", "--loss", "--input-delay", "--desync-folder",
                               "--corrupt-from", "--sync-test", "--check-distance", "--find-games", "--address",
                               "--discovery-port", "--host", "--port", "--name", "--wait",
                               "--help", "--version"}) {
        const std::string name = option;
        EXPECT_TRUE(shortUsage.find(name + " ") != name.npos || shortUsage.find(name + "\n") != name.npos ||
                    shortUsage.find(name + "]") != name.npos)
            << option;
        // The explanation must start a line indented by two or four spaces, so nested options are
        // allowed one level deeper.
        EXPECT_TRUE(help.out.find("\n  " + name + " ") != name.npos || help.out.find("\n    " + name + " ") != name.npos)
            << option;
    }

    const SimRun version = runSim({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    // The whole output must be one version line of three dot-separated numbers, ending in a
    // newline.
    EXPECT_TRUE(std::regex_match(version.out, std::regex("ovu-sim [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.out;

    // Anything more is a wrong argument.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help", "--seed", "1"}, {"--version", "x"}, {"-h"}}) {
        // Extra arguments after --help or --version, and the short form -h, are all rejected like
        // any other bad argument.
        const SimRun run = runSim(args);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_EQ(run.err, shortUsage) << args[0];
        EXPECT_EQ(run.out, "") << args[0];
    }
}

TEST(SimCommand, BadArgumentsPrintTheUsageAndExitWithTwo)
{
    const std::vector<std::vector<std::string>> cases = {
        {},                                                           // nothing
        {"--matches", "2", "--ticks", "10"},                          // no seed
        {"--matches", "2", "--ticks", "10", "--seed"},                // a name without its value
        {"--matches", "0", "--ticks", "10", "--seed", "1"},           // no match to play
        {"--matches", "-2", "--ticks", "10", "--seed", "1"},          // negative
        {"--matches", "2x", "--ticks", "10", "--seed", "1"},          // not a number
        {"--matches", "2", "--ticks", "1.5", "--seed", "1"},          // not a whole number
        {"--matches", "2", "--ticks", "10", "--seed", "1", "--threads", "0"},
        {"--matches", "2", "--ticks", "10", "--seed", "99999999999999999999999"}, // beyond any seed
        {"--matches", "2", "--ticks", "10", "--seed", "9999999999999999999"},     // beyond 64 bits, 19 digits
        {"--matches", "9999999999999999999", "--ticks", "10", "--seed", "1"},
        {"--matches", "2", "--ticks", "10", "--seed", "1", "--speed", "3"},       // unknown option
        {"--matches", "2", "--ticks", "10", "--seed", "1", "extra"},
        {"--matches", "2", "--seed", "1"},                                        // no length
        {"--matches", "2", "--ticks", "10", "--minutes", "1", "--seed", "1"},     // two lengths
        {"--matches", "2", "--minutes", "0", "--seed", "1"},                      // no play
        {"--matches", "2", "--minutes", "1.2.3", "--seed", "1"},
        {"--matches", "2", "--minutes", "-1", "--seed", "1"},
        {"--matches", "2", "--minutes", "1e3", "--seed", "1"},
        {"--matches", "2", "--minutes", "1001", "--seed", "1"},                   // beyond any match
        {"--matches", "2", "--ticks", "10", "--seed", "1", "--blue", "robot"},    // unknown player
        {"--matches", "2", "--ticks", "10", "--seed", "1", "--red", ""},
        {"--matches", "2", "--ticks", "10", "--seed", "1", "--level", "expert"},  // unknown level
        {"--matches", "2", "--ticks", "10", "--seed", "1", "--red-level", "Easy"},
    };
    // Each case must fail with status 2, print exactly the usage on stderr, and write nothing to
    // stdout.
    for (const std::vector<std::string>& args : cases) {
        const SimRun run = runSim(args);
        std::string joined;
        for (const std::string& arg : args)
            joined += arg + " ";
        EXPECT_EQ(run.status, 2) << joined;
        // usage() runs --help again for every case, so each comparison uses the current help text.
        EXPECT_EQ(run.err, usage()) << joined;
        EXPECT_EQ(run.out, "") << joined;
    }
}

TEST(SimCommand, MatchLinesAreTheSameOnAnyNumberOfThreads)
{
    // 400 ticks: the opening kick-off and a little play, where the random controls act.
    const SimRun one = runSim({"--matches", "3", "--ticks", "400", "--seed", "5", "--threads", "1"});
    const SimRun two = runSim({"--threads", "2", "--seed", "5", "--ticks", "400", "--matches", "3"});
    const SimRun many = runSim({"--matches", "3", "--ticks", "400", "--seed", "5", "--threads", "8"});
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(two.status, 0) << two.err;
    ASSERT_EQ(many.status, 0) << many.err;
    EXPECT_EQ(one.err, "");

    const std::vector<std::string> lines = linesOf(one.out);
    // Three match lines, then the summary line, then the throughput line.
    ASSERT_EQ(lines.size(), 5u) << one.out;
    const std::regex matchLine("match ([0-9]+) hash ([0-9a-f]{16}) goals [0-9]+ [0-9]+");
    std::vector<std::string> hashes;
    for (int i = 0; i < 3; ++i) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(lines[i], parts, matchLine)) << lines[i];
        EXPECT_EQ(parts[1], std::to_string(i));
        hashes.push_back(parts[2]);
    }
    // Only the shape of the summary is checked here; its totals are checked in the clock-based
    // test.
    EXPECT_TRUE(std::regex_match(lines[3], std::regex("summary blue wins [0-9]+ red wins [0-9]+ draws [0-9]+ goals "
                                                       "[0-9]+ [0-9]+ longest still s [0-9.]+ [0-9.]+")))
        << lines[3];
    EXPECT_TRUE(std::regex_match(lines[4], std::regex("ticks/s [0-9]+"))) << lines[4];
    // Each match its own seed, so its own play.
    EXPECT_NE(hashes[0], hashes[1]);
    EXPECT_NE(hashes[1], hashes[2]);

    for (const SimRun* other : {&two, &many}) {
        std::vector<std::string> otherLines = linesOf(other->out);
        ASSERT_EQ(otherLines.size(), 5u);
        // The ticks/s line measures speed, which differs from run to run, so it is dropped before
        // the remaining lines are compared.
        otherLines.pop_back();
        EXPECT_EQ(otherLines, std::vector<std::string>(lines.begin(), lines.end() - 1));
    }

    // Match 1 of seed 5 is match 0 of seed 6.
    const std::vector<std::string> shifted = linesOf(runSim({"--matches", "1", "--ticks", "400", "--seed", "6"}).out);
    ASSERT_FALSE(shifted.empty());
    // A match's play depends only on its derived seed: seed 5, match 1 must equal seed 6, match 0,
    // hash and goals alike. The goals text is taken from just after "goals ".
    EXPECT_EQ(shifted[0], "match 0 hash " + hashes[1] + " goals " + lines[1].substr(lines[1].find("goals ") + 6));
}

TEST(SimCommand, MatchesByTheClockPlayToTheEndAndAddUp)
{
    // Half a minute of play: the bot against a car that never moves.
    const SimRun run =
        runSim({"--matches", "3", "--minutes", "0.5", "--seed", "3", "--blue", "bot", "--red", "idle", "--threads", "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 5u) << run.out;

    // The two captured groups are the blue and red goals of one match. The loop adds them into
    // wins, draws and goal totals, and these must equal the summary line.
    const std::regex matchLine("match [0-9]+ hash [0-9a-f]{16} goals ([0-9]+) ([0-9]+)");
    int blueWins = 0, redWins = 0, draws = 0, blueGoals = 0, redGoals = 0;
    for (int i = 0; i < 3; ++i) {
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(lines[i], parts, matchLine)) << lines[i];
        const int blue = std::stoi(parts[1]), red = std::stoi(parts[2]);
        blueWins += blue > red;
        redWins += red > blue;
        draws += blue == red;
        blueGoals += blue;
        redGoals += red;
    }
    // With the red car idle, at least one of the three half-minute matches must see blue score.
    EXPECT_GT(blueGoals, 0) << run.out; // the bot scores against a car that stands still
    std::smatch summary;
    ASSERT_TRUE(std::regex_match(lines[3], summary,
                                 std::regex("summary blue wins ([0-9]+) red wins ([0-9]+) draws ([0-9]+) goals ([0-9]+) "
                                            "([0-9]+) longest still s ([0-9.]+) ([0-9.]+)")))
        << lines[3];
    EXPECT_EQ(std::stoi(summary[1]), blueWins);
    EXPECT_EQ(std::stoi(summary[2]), redWins);
    EXPECT_EQ(std::stoi(summary[3]), draws);
    EXPECT_EQ(std::stoi(summary[4]), blueGoals);
    EXPECT_EQ(std::stoi(summary[5]), redGoals);
    // The idle car stands still from each kick-off to the next goal; the bot keeps moving.
    EXPECT_GT(std::stod(summary[7]), 1.0);
    EXPECT_LT(std::stod(summary[6]), 5.0);
}

TEST(SimCommand, TakingOverAReplayPrintsTheHashOfItsTickThenPlaysOnAndChecksTheNewReplay)
{
    const std::string fixture = "tests/app/data/recorded-match.ovureplay";
    Replay replay;
    std::string error;
    ASSERT_TRUE(readReplayFile(fixture, replay, error)) << error;
    TempDir dir;
    const std::string taken = dir.path() + "/taken.ovureplay";
    // Play is taken over at tick 600, with both sides played by the bot from there. The new replay
    // is written to a temporary directory that TempDir owns.
    const SimRun run = runSim({"--from-replay", fixture, "--tick", "600", "--blue", "bot", "--red", "bot", "--out", taken});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    // The replay keeps one hash every 60 ticks, so the hash for tick 600 is at index 600 / 60 - 1
    // = 9. The printed hash at the take-over tick must equal the recorded one.
    const std::string stored = hashText(replay.hashes()[600 / 60 - 1]);
    EXPECT_EQ(lines[0], "tick 600 hash " + stored + " recorded " + stored);
    // Played on to the end of the match by its clock.
    std::smatch played;
    ASSERT_TRUE(std::regex_match(lines[1], played, std::regex("match hash ([0-9a-f]{16}) goals \\d+ \\d+ ticks (\\d+)")))
        << lines[1];
    // The same tick count and hash must appear in the take-over's own check and in a later
    // --verify-replay of the file it wrote.
    const std::string ending = "ticks " + played[2].str() + " hash " + played[1].str();
    EXPECT_EQ(lines[2], "taken-over replay ok " + ending);
    const SimRun verified = runSim({"--verify-replay", taken});
    EXPECT_EQ(verified.status, 0) << verified.out;
    EXPECT_EQ(verified.out, "replay ok " + ending + "\n");

    // A tick the replay does not hold; no --tick at all.
    const SimRun beyond = runSim({"--from-replay", fixture, "--tick", "999999"});
    // A tick outside the replay is a runtime error with status 1, not a usage error. The message
    // gives the fixture's range, 0 to 871.
    EXPECT_EQ(beyond.status, 1);
    EXPECT_EQ(beyond.err, "The replay '" + fixture + "' holds ticks 0 to 871, not 999999\n");
    // --from-replay without --tick is a usage error, status 2.
    EXPECT_EQ(runSim({"--from-replay", fixture}).status, 2);
}
