#include "headless/SimCommand.h"

#include "headless/RandomPlayer.h"
#include "sim/Match.h"
#include "sim/ReplayFile.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kUsage = "usage: ovu-sim --matches N --ticks T --seed S [--threads K]";

struct Options {
    long long matches = 1;
    long long ticks = 3600;
    unsigned long long seed = 1;
    long long threads = 1;
};

struct MatchOutcome {
    uint64_t hash = 0;
    int blueGoals = 0;
    int redGoals = 0;
};

// A whole decimal number within [low, high]; nothing else.
bool parseNumber(const std::string& text, long long low, long long high, long long& value)
{
    if (text.empty() || text.size() > 18) // every accepted value fits in 18 digits; more could overflow
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    value = std::stoll(text);
    return value >= low && value <= high;
}

bool parseOptions(int argc, const char* const* argv, Options& options)
{
    bool haveMatches = false, haveTicks = false, haveSeed = false;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[++i];
        long long number = 0;
        if (name == "--matches" && parseNumber(value, 1, 1000000, number)) {
            options.matches = number;
            haveMatches = true;
        } else if (name == "--ticks" && parseNumber(value, 0, 1000000000, number)) {
            options.ticks = number;
            haveTicks = true;
        } else if (name == "--seed" && parseNumber(value, 0, 999999999999999999, number)) {
            options.seed = static_cast<unsigned long long>(number);
            haveSeed = true;
        } else if (name == "--threads" && parseNumber(value, 1, 256, number)) {
            options.threads = number;
        } else {
            return false;
        }
    }
    return haveMatches && haveTicks && haveSeed;
}

MatchOutcome playRandomMatch(uint64_t seed, long long ticks)
{
    MatchSettings settings;
    settings.gameTimeMinutes = static_cast<double>(ticks) / (60.0 * kTicksPerSecond) + 1.0; // never ends early
    Match match(settings);
    // Each car its own stream, both drawn from the match's seed.
    RandomPlayer blue(seed * 2), red(seed * 2 + 1);
    for (long long t = 0; t < ticks; ++t)
        match.tick(blue.next(), red.next());
    return {match.stateHash(), match.state().blueScore, match.state().redScore};
}

// --verify-replay FILE: re-simulates the replay and compares every hash it stored.
int verifyReplayFile(const std::string& path, std::ostream& out, std::ostream& err)
{
    Replay replay;
    std::string error;
    if (!readReplayFile(path, replay, error)) {
        err << error << "\n";
        return 1;
    }
    const ReplayCheck check = verifyReplay(replay);
    if (check.ok) {
        out << "replay ok ticks " << check.ticks << " hash " << hashText(check.hash) << "\n";
        return 0;
    }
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
    if (argc >= 2 && std::string(argv[1]) == "--verify-replay") {
        if (argc != 3) {
            err << "usage: ovu-sim --verify-replay FILE\n";
            return 2;
        }
        return verifyReplayFile(argv[2], out, err);
    }

    Options options;
    if (!parseOptions(argc, argv, options)) {
        err << kUsage << "\n";
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    std::vector<MatchOutcome> outcomes(static_cast<size_t>(options.matches));
    // Matches are independent: thread k plays matches k, k + K, k + 2K, ...
    auto work = [&](long long first) {
        for (long long i = first; i < options.matches; i += options.threads)
            outcomes[static_cast<size_t>(i)] = playRandomMatch(options.seed + static_cast<uint64_t>(i), options.ticks);
    };
    std::vector<std::thread> threads;
    for (long long k = 1; k < options.threads; ++k)
        threads.emplace_back(work, k);
    work(0);
    for (std::thread& thread : threads)
        thread.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    for (size_t i = 0; i < outcomes.size(); ++i)
        out << "match " << i << " hash " << hashText(outcomes[i].hash) << " goals " << outcomes[i].blueGoals << " "
            << outcomes[i].redGoals << "\n";
    const double ticks = static_cast<double>(options.matches) * static_cast<double>(options.ticks);
    out << "ticks/s " << static_cast<long long>(seconds > 0.0 ? ticks / seconds : 0.0) << "\n";
    return 0;
}
