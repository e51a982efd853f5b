/*
 * Turns the --netplay and --sync-test command lines into setups, runs them and prints the lines
 * that scripts match on. Both parsers walk argv in name/value pairs from index 2. Each pair goes
 * first to parseShared, and the command handles it itself only when parseShared reports the name
 * as unknown. Bad or missing arguments print the usage on the error stream and return 2. A match
 * or check that fails prints its reason and returns 1, and success returns 0.
 */
#include "headless/NetplayCommand.h"

#include "headless/Arguments.h"
#include "headless/Netplay.h"
#include "net/RollbackSession.h"
#include "sim/Match.h"

#include <string>

namespace {

const char* const kNetplayUsage = "usage: ovu-sim --netplay (--ticks T | --minutes M) --seed S [--delay MS] "
                                  "[--delay-back MS] [--jitter MS] [--loss PCT] [--input-delay N] [--matches N] "
                                  "[--blue bot|idle|random] [--red bot|idle|random] [--level easy|normal|hard|adaptive|learned] "
                                  "[--desync-folder DIR] [--corrupt-from TICK]";
const char* const kSyncTestUsage = "usage: ovu-sim --sync-test --ticks T --seed S --check-distance D "
                                   "[--blue bot|idle|random] [--red bot|idle|random] [--level easy|normal|hard|adaptive|learned]";

// Upper bound in milliseconds for --delay, --delay-back and --jitter.
constexpr double kLongestDelayMs = 5000.0;
constexpr long long kMostMatches = 1000;

// The options both commands share; false for a name that is none of them or a bad value.
bool parseShared(const std::string& name, const std::string& value, DriverSetup& blue, DriverSetup& red,
                 long long& ticks, bool& haveTicks, uint64_t& seed, bool& haveSeed, bool& known)
{
    long long number = 0;
    // Assumed true and cleared only when no shared name matches, so the caller can tell a bad
    // value from a name it should try itself.
    known = true;
    if (name == "--ticks") {
        haveTicks = true;
        // haveTicks is raised before parsing, but a bad value still returns false, so the command
        // is rejected all the same.
        return parseNumber(value, 1, kMaxReplayTicks, ticks);
    }
    if (name == "--seed") {
        haveSeed = parseNumber(value, 0, 999999999999999999, number);
        seed = static_cast<uint64_t>(number);
        return haveSeed;
    }
    if (name == "--blue")
        return parseDriverName(value, blue.kind);
    if (name == "--red")
        return parseDriverName(value, red.kind);
    if (name == "--level")
        return parseBotLevel(value, blue.level) && parseBotLevel(value, red.level);
    known = false;
    return false;
}

}

int runNetplayCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    NetplaySetup setup;
    bool haveTicks = false, haveSeed = false;
    // argv[0] is the program and argv[1] the command, so the rest must pair up. `--netplay --ticks
    // 600 --seed 3` gives argc 6 and (6 - 2) % 2 == 0, while a name left without its value makes
    // the count odd.
    bool ok = (argc - 2) % 2 == 0;
    for (int i = 2; ok && i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        long long number = 0;
        bool known = false;
        ok = parseShared(name, value, setup.blue, setup.red, setup.ticks, haveTicks, setup.seed, haveSeed, known);
        if (known)
            continue;
        if (name == "--minutes")
            ok = parseDecimal(value, 0.0, 1000.0, setup.minutes) && setup.minutes > 0.0;
        else if (name == "--delay")
            ok = parseDecimal(value, 0.0, kLongestDelayMs, setup.link.delayMs);
        else if (name == "--delay-back")
            ok = parseDecimal(value, 0.0, kLongestDelayMs, setup.delayBackMs);
        else if (name == "--matches" && (ok = parseNumber(value, 1, kMostMatches, number)))
            setup.matches = static_cast<int>(number);
        else if (name == "--corrupt-from" && (ok = parseNumber(value, 0, kMaxReplayTicks, number)))
            setup.corruptFromTick = number;
        else if (name == "--jitter")
            ok = parseDecimal(value, 0.0, kLongestDelayMs, setup.link.jitterMs);
        else if (name == "--loss")
            ok = parseDecimal(value, 0.0, 100.0, setup.link.lossPercent);
        else if (name == "--input-delay" && (ok = parseNumber(value, 0, kMaxInputDelay, number)))
            setup.inputDelay = static_cast<int>(number);
        else if (name == "--desync-folder")
            ok = !(setup.desyncFolder = value).empty();
        else
            ok = false;
    }
    // Exactly one length is required. Ticks alone gives true == false and passes, while both or
    // neither make the two sides equal and print the usage.
    if (!ok || !haveSeed || haveTicks == (setup.minutes > 0.0)) {
        err << kNetplayUsage << "\n";
        return 2;
    }

    // Each match's lines; scripts and tests read "netplay ok" and "netplay desync at tick N".
    const char* names[2] = {"blue", "red"};
    // Outcomes are printed in match order, each as two peer lines and then a verdict. The first
    // failing one ends the command with 1.
    for (const NetplayOutcome& outcome : playNetplayMatches(setup)) {
        for (int k = 0; k < 2; ++k) {
            const NetplayPeer& peer = outcome.peers[k];
            out << "peer " << names[k] << " hash " << hashText(peer.hash) << " rollbacks " << peer.rollbacks
                << " longest " << peer.longest << " stalls " << peer.stalls << "\n";
        }
        // Checked before ok, so a desync found by either side is printed in the form scripts look
        // for. A side that saw none prints its problem instead.
        if (outcome.peers[0].desyncTick >= 0 || outcome.peers[1].desyncTick >= 0) {
            for (int k = 0; k < 2; ++k)
                if (outcome.peers[k].desyncTick >= 0)
                    out << "netplay desync at tick " << outcome.peers[k].desyncTick << " (" << names[k] << ")\n";
                else
                    out << "netplay failed: " << names[k] << " saw no desync: " << outcome.peers[k].problem << "\n";
            return 1;
        }
        if (!outcome.ok) {
            out << "netplay failed: " << outcome.difference << "\n";
            return 1;
        }
        out << "netplay ok\n";
    }
    // Reached only when every outcome printed "netplay ok".
    return 0;
}

int runSyncTestCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    HeadlessSetup setup;
    uint64_t seed = 1;
    long long distance = 0;
    bool haveTicks = false, haveSeed = false, haveDistance = false;
    // Same pairing rule as the netplay command.
    bool ok = (argc - 2) % 2 == 0;
    for (int i = 2; ok && i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        bool known = false;
        ok = parseShared(name, value, setup.blue, setup.red, setup.ticks, haveTicks, seed, haveSeed, known);
        if (!known)
            ok = name == "--check-distance" && (haveDistance = parseNumber(value, 1, kMaxPredictedTicks, distance));
    }
    // Unlike netplay there is no --minutes: ticks, seed and distance are all required.
    if (!ok || !haveTicks || !haveSeed || !haveDistance) {
        err << kSyncTestUsage << "\n";
        return 2;
    }
    const SyncTestOutcome outcome = runSyncTest(setup, seed, static_cast<int>(distance));
    // A problem is reported before, and instead of, any hash comparison.
    if (!outcome.problem.empty()) {
        out << "sync test failed: " << outcome.problem << "\n";
        return 1;
    }
    if (!outcome.ok) {
        // The re-run's hash is printed first, then the first run's.
        out << "sync test differs at tick " << outcome.badTick << ": hash " << hashText(outcome.secondHash)
            << ", first run " << hashText(outcome.firstHash) << "\n";
        return 1;
    }
    out << "sync test ok ticks " << outcome.ticks << "\n";
    return 0;
}
