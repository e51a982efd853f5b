/*
 * Entry point of the headless program: it picks a sub-command by the first argument, or else plays
 * a batch of windowless matches. --help and --version count only alone, --verify-replay
 * re-simulates one file, and the other named forms hand all of argv to their own command
 * functions. The batch form parses name/value options into Options and shares the matches among
 * threads by index. It then prints one line per match in order, a summary of wins, goals and
 * longest standstill, and the simulated ticks per wall-clock second.
 */
#include "headless/SimCommand.h"

#include "headless/Arguments.h"
#include "headless/HeadlessMatch.h"
#include "headless/Ladder.h"
#include "headless/LobbyCommand.h"
#include "headless/NetplayCommand.h"
#include "headless/TakeOverCommand.h"
#include "sim/Match.h"
#include "sim/ReplayFile.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every form of the command; printed on standard error after wrong arguments.
const char* const kUsage =
    "usage: ovu-sim --matches N (--ticks T | --minutes M) --seed S [--threads K]\n"
    "               [--blue bot|idle|random|newcomer|rusher] [--red bot|idle|random|newcomer|rusher]\n"
    "               [--level L] [--blue-level L] [--red-level L]   (L: easy|normal|hard|adaptive|learned)\n"
    "               [--goal-replays]\n"
    "       ovu-sim --verify-replay FILE\n"
    "       ovu-sim --from-replay FILE --tick T [--blue ...] [--red ...] [--level ...] [--seed S] [--ticks N]\n"
    "               [--out FILE]\n"
    "       ovu-sim --netplay (--ticks T | --minutes M) --seed S [--delay MS] [--delay-back MS] [--jitter MS]\n"
    "               [--loss PCT] [--input-delay N] [--matches N] [--desync-folder DIR] [--corrupt-from T]\n"
    "               [--blue ...] [--red ...] [--level ...]\n"
    "       ovu-sim --sync-test --ticks T --seed S --check-distance D [--blue ...] [--red ...] [--level ...]\n"
    "       ovu-sim --ladder [--matches N] [--minutes M] [--threads K]\n"
    "       ovu-sim --find-games [SECONDS] [--address ADDR] [--discovery-port P]\n"
    "       ovu-sim --host [--port P] [--discovery-port P] [--name NAME] [--minutes M] [--level L]\n"
    "               [--wait SECONDS] [--seed S]\n"
    "       ovu-sim --help | --version\n";

// --help: the usage, then what each option does.
const char* const kOptionHelp =
    "\n"
    "Plays matches without a window and prints one line per match, a summary and the speed;\n"
    "re-simulates a replay and checks every state hash stored in it; or checks network play.\n"
    "\n"
    "  --matches N          number of matches to play (1 to 1000000)\n"
    "  --ticks T            ticks of 1/60 s to play in each match\n"
    "  --minutes M          or: whole matches of M minutes of match clock (above 0, at most 1000)\n"
    "  --seed S             match i draws its randomness from seed S + i\n"
    "  --threads K          share the matches among K threads (default 1)\n"
    "  --blue D             who drives the blue car: bot, idle, random (the default), newcomer or rusher\n"
    "  --red D              who drives the red car: the same\n"
    "  --level L            level of both bots: easy, normal (the default), hard, adaptive or learned\n"
    "  --blue-level L       strength of the blue bot only\n"
    "  --red-level L        strength of the red bot only\n"
    "  --goal-replays       show each goal again before its kick-off, as the game does (off by default)\n"
    "  --verify-replay FILE re-simulate a recorded replay: 0 when it verifies, 1 when not\n"
    "  --from-replay FILE   take over a replay's match and play on with --blue and --red (bots by default)\n"
    "                       to its end, or for --ticks N; checks the new match's recording alone:\n"
    "  --tick T               the match's tick to take over at, clock and score as they stand; its hash\n"
    "                         is printed beside the replay's own, when it stores one for that tick\n"
    "  --out FILE             write the taken-over match's replay there\n"
    "  --netplay            one match between two games over the loopback, through a simulated link:\n"
    "  --delay MS             each packet held MS milliseconds (0 to 5000)\n"
    "  --delay-back MS        from the red side to the blue one MS milliseconds instead\n"
    "  --jitter MS            give or take up to MS milliseconds, so packets overtake each other\n"
    "  --loss PCT             PCT percent of the packets lost (0 to 100)\n"
    "  --input-delay N        ticks before a side's own controls take effect (0 to 8, default 2)\n"
    "  --matches N            N matches in a row, each after both sides asked for another;\n"
    "                         \"netplay ok\" for each\n"
    "  --desync-folder DIR    where both sides' replays go when their matches differ\n"
    "  --corrupt-from T       a check: the red side's ball is nudged from tick T on, so both sides\n"
    "                         must print \"netplay desync at tick N\" (exit status 1)\n"
    "  --sync-test          play an online match between two games in this process, each going back\n"
    "                         and re-running at every tick:\n"
    "  --check-distance D     ticks to go back each time (1 to 8)\n"
    "  --ladder             every pair of the computer's levels and the scripted drivers, both ways round:\n"
    "                         N matches (default 4) of M minutes (default 1) each way, K threads;\n"
    "                         prints wins, draws, losses, goals a minute and kick-off goals\n"
    "  --find-games [S]     ask the local network for S seconds (default 2) which games host on it;\n"
    "                         prints \"game NAME HOST:PORT open|full\" for each (exit status 1: none)\n"
    "  --address ADDR         ask this address only instead of every machine on the network\n"
    "  --discovery-port P     the port games answer on (default 7471)\n"
    "  --host               wait for a player, answering games that look for one, and play them with\n"
    "                         the computer (--level, default normal) for a match of --minutes M\n"
    "                         (default 3); prints \"hosting NAME on port P\":\n"
    "  --port P               the port to wait on (default 7470; 0: any free port)\n"
    "  --name NAME            the name other games list (default: the machine's host name)\n"
    "  --wait SECONDS         give up after this long without a player (default 60)\n"
    "  --help               print this help\n"
    "  --version            print the program's version\n"
    "\n"
    "Exit status: 0 done, 1 a replay that does not verify or cannot be read, 2 wrong arguments.\n";

// Upper bound for --minutes, the same 1000 the help text quotes.
constexpr double kLongestMinutes = 1000.0;

// What the batch form reads from the command line. setup is the same for every match; only the
// seed changes from one match to the next.
struct Options {
    long long matches = 1;
    // Match i plays with seed + i. With the parser's bounds, 999999999999999999 plus fewer than
    // 1000000 stays far inside 64 bits.
    unsigned long long seed = 1;
    // Threads to share the matches among, 1 to 256.
    long long threads = 1;
    HeadlessSetup setup;
};

// Minutes of play: above 0 and at most kLongestMinutes.
bool parseMinutes(const std::string& text, double& minutes)
{
    // The range starts at 0, so the extra test rejects a zero-length match.
    return parseDecimal(text, 0.0, kLongestMinutes, minutes) && minutes > 0.0;
}

// Each option but --goal-replays takes one value; every option may come in any order, the last of a repeated
// one counts. A match needs its count, its length (ticks or minutes, not both) and a seed.
bool parseOptions(int argc, const char* const* argv, Options& options)
{
    // Each required option raises its flag. Threads and drivers have defaults and need none.
    bool haveMatches = false, haveTicks = false, haveMinutes = false, haveSeed = false;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // Tested before any value is read, since this option takes none.
        if (name == "--goal-replays") { // the one option without a value
            options.setup.goalReplays = true;
            continue;
        }
        // A name standing last with no value after it rejects the whole line.
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[++i];
        long long number = 0;
        bool ok = true;
        // A known name with a bad number makes the && false, so the chain falls to the final else
        // and returns false all the same.
        if (name == "--matches" && (ok = parseNumber(value, 1, 1000000, number))) {
            options.matches = number;
            haveMatches = true;
        } else if (name == "--ticks" && (ok = parseNumber(value, 0, 1000000000, number))) {
            options.setup.ticks = number;
            haveTicks = true;
        } else if (name == "--minutes" && (ok = parseMinutes(value, options.setup.minutes))) {
            haveMinutes = true;
        } else if (name == "--seed" && (ok = parseNumber(value, 0, 999999999999999999, number))) {
            options.seed = static_cast<unsigned long long>(number);
            haveSeed = true;
        } else if (name == "--threads" && (ok = parseNumber(value, 1, 256, number))) {
            options.threads = number;
        } else if (name == "--blue") {
            ok = parseDriverName(value, options.setup.blue.kind);
        } else if (name == "--red") {
            ok = parseDriverName(value, options.setup.red.kind);
        } else if (name == "--level") {
            // Sets both levels at once. Options apply in order, so `--blue-level hard --level
            // easy` leaves blue easy, while `--level easy --blue-level hard` leaves it hard.
            ok = parseBotLevel(value, options.setup.blue.level) && parseBotLevel(value, options.setup.red.level);
        } else if (name == "--blue-level") {
            ok = parseBotLevel(value, options.setup.blue.level);
        } else if (name == "--red-level") {
            ok = parseBotLevel(value, options.setup.red.level);
        } else {
            return false;
        }
        if (!ok)
            return false;
    }
    // Needs a count, a seed and exactly one of ticks or minutes. With ticks alone, true != false
    // holds; with both or neither the test fails.
    return haveMatches && haveSeed && haveTicks != haveMinutes;
}

// Wins, draws, goals and the longest standstill of all matches, as one line.
void printSummary(const std::vector<MatchOutcome>& outcomes, std::ostream& out)
{
    // Each comparison yields 0 or 1, so each match adds to exactly one of the three tallies.
    int blueWins = 0, redWins = 0, draws = 0;
    long long blueGoals = 0, redGoals = 0;
    // The longest standstill per side over all matches, kept as a maximum rather than a total.
    double stuck[2] = {0.0, 0.0};
    for (const MatchOutcome& o : outcomes) {
        blueWins += o.blueGoals > o.redGoals;
        redWins += o.redGoals > o.blueGoals;
        draws += o.blueGoals == o.redGoals;
        blueGoals += o.blueGoals;
        redGoals += o.redGoals;
        for (int k = 0; k < 2; ++k)
            stuck[k] = std::max(stuck[k], o.stuckSeconds[k]);
    }
    // Standstills print with one decimal, so 3 seconds shows as 3.0; defaultfloat then restores
    // the float format.
    out << "summary blue wins " << blueWins << " red wins " << redWins << " draws " << draws << " goals " << blueGoals
        << " " << redGoals << " longest still s " << std::fixed << std::setprecision(1) << stuck[0] << " "
        << stuck[1] << std::defaultfloat << "\n";
}

// --verify-replay FILE: re-simulates the replay and compares every hash it stored.
int verifyReplayFile(const std::string& path, std::ostream& out, std::ostream& err)
{
    Replay replay;
    std::string error;
    // An unreadable file prints the reader's message on the error stream and returns 1, like a
    // failed check.
    if (!readReplayFile(path, replay, error)) {
        err << error << "\n";
        return 1;
    }
    const ReplayCheck check = verifyReplay(replay);
    if (check.ok) {
        out << "replay ok ticks " << check.ticks << " hash " << hashText(check.hash) << "\n";
        return 0;
    }
    // There are two kinds of mismatch. Either the re-simulated match finished before the replay's
    // recorded ticks ran out, or a stored hash disagrees at badTick.
    if (check.endedEarly)
        out << "replay differs at tick " << check.badTick << ": the match was over after tick " << check.ticks
            << ", the replay goes on to tick " << replay.ticks() << "\n";
    else
        out << "replay differs at tick " << check.badTick << ": hash " << hashText(check.hash) << ", recorded "
            << hashText(check.recorded) << "\n";
    return 1;
}

}

int runSimCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    // An empty first argument matches no command. The batch parser then finds no --matches and
    // prints the usage with 2.
    const std::string first = argc >= 2 ? argv[1] : "";
    // --help and --version count only when they stand alone.
    if (argc == 2 && first == "--help") {
        out << kUsage << kOptionHelp;
        return 0;
    }
    if (argc == 2 && first == "--version") {
        out << "ovu-sim " << OVU_VERSION << "\n";
        return 0;
    }
    if (first == "--verify-replay") {
        // Exactly one file name must follow.
        if (argc != 3) {
            err << kUsage;
            return 2;
        }
        return verifyReplayFile(argv[2], out, err);
    }
    // These forms get the whole argv and parse it themselves. The netplay and sync-test parsers
    // start at index 2.
    if (first == "--from-replay")
        return runTakeOverCommand(argc, argv, out, err);
    if (argc >= 2 && std::string(argv[1]) == "--netplay")
        return runNetplayCommand(argc, argv, out, err);
    if (argc >= 2 && std::string(argv[1]) == "--sync-test")
        return runSyncTestCommand(argc, argv, out, err);
    if (first == "--ladder")
        return runLadderCommand(argc, argv, out, err);
    if (first == "--find-games")
        return runFindGamesCommand(argc, argv, out, err);
    if (first == "--host")
        return runHostCommand(argc, argv, out, err);

    // Anything else is the batch form, parsed from argv[1].
    Options options;
    if (!parseOptions(argc, argv, options)) {
        err << kUsage;
        return 2;
    }

    // Wall-clock time of the matches alone, taken on a steady clock so that changes to the system
    // clock do not skew it.
    const auto start = std::chrono::steady_clock::now();
    // Sized up front so each thread writes only its own slots and no lock is needed.
    std::vector<MatchOutcome> outcomes(static_cast<size_t>(options.matches));
    // Matches are independent: thread k plays matches k, k + K, k + 2K, ...
    auto work = [&](long long first) {
        // With 7 matches and 3 threads, thread 0 plays 0, 3 and 6, thread 1 plays 1 and 4, and
        // thread 2 plays 2 and 5. Each match's seed follows its index, not its thread.
        for (long long i = first; i < options.matches; i += options.threads)
            outcomes[static_cast<size_t>(i)] =
                playHeadlessMatch(options.setup, options.seed + static_cast<uint64_t>(i));
    };
    std::vector<std::thread> threads;
    // Threads 1 to K-1 are started here. The calling thread takes share 0 itself, so with one
    // thread none are started.
    for (long long k = 1; k < options.threads; ++k)
        threads.emplace_back(work, k);
    work(0);
    // All threads must finish before the outcomes are read.
    for (std::thread& thread : threads)
        thread.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Total ticks over all matches, summed as a double for the rate.
    double ticks = 0.0;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        // Printed in index order, whichever thread played each match.
        out << "match " << i << " hash " << hashText(outcomes[i].hash) << " goals " << outcomes[i].blueGoals << " "
            << outcomes[i].redGoals << "\n";
        ticks += static_cast<double>(outcomes[i].ticks);
    }
    printSummary(outcomes, out);
    // Guarded against a zero elapsed time. The rate is cut to a whole number: 1500000 ticks in 2.0
    // s prints 750000.
    out << "ticks/s " << static_cast<long long>(seconds > 0.0 ? ticks / seconds : 0.0) << "\n";
    return 0;
}
