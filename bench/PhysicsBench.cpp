// The match's tick, the physics step inside it and a plain Bullet world of the same bodies,
// headless.
//
//   physics_bench                       the tables: tick against the plain world, threads, memory
//   physics_bench --benchmark_filter=.  Google Benchmark runs of the same, plus match creation
//   physics_bench --once tick|plain     one run of the match's ticks or the plain world's steps,
//                                       for a profiler (valgrind --tool=callgrind counts them)
//
// Play: both cars drive, weave, boost and jump through their controls, the ball is thrown
// across the pitch every 4 s and bounces off floor, walls and cars. Every tick is timed on its
// own: medians and 99th percentiles over many ticks, several times, the match and the plain
// world in turns, so that their ratio holds from machine to machine.

#include "bench/BenchStats.h"
#include "bench/DrivingScript.h"
#include "bench/PlainWorld.h"
#include "play/RandomDriver.h"
#include "sim/DriveControl.h"
#include "sim/Match.h"
#include "sim/PhysicsScene.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRuns = 9;
constexpr int kTicksPerRun = 12000; // 200 s of play
constexpr int kSettleTicks = 330;   // through the first kick-off
constexpr double kPlainWorldAllowance = 1.0; // a tick may cost at most what the plain world's step does
constexpr double kTwoThreadTarget = 1.8;   // two threads: at least 1.8 times the ticks/s of one
constexpr int kThreadMatches = 8;
constexpr int kThreadRuns = 7;
constexpr double kIdleLoad = 0.3; // load average left for two cores to count as idle
constexpr int kThreadMatchTicks = 3600;
constexpr int kMemoryMatches = 50;
const glm::vec3 kThrowFrom(0.0f, 20.0f, 0.0f);       // the ball's throw every 4 s of the script
const glm::vec3 kThrowVelocity(40.0f, 10.0f, 30.0f); // units/s

// A match long enough for any run, through its opening kick-off.
std::unique_ptr<Match> settledMatch()
{
    MatchSettings settings;
    settings.gameTimeMinutes = 24 * 60.0;
    auto match = std::make_unique<Match>(settings);
    for (int i = 0; i < kSettleTicks; ++i)
        match->tick({}, {});
    return match;
}

// The scripted players, the boost refilled as bottles would, and the ball thrown from
// midfield every 4 s. Call before each tick.
void scriptTick(Match& match, int tick, CarControls controls[2])
{
    for (int car = 0; car < 2; ++car)
        controls[car] = drivingControlsAt(tick, car);
    match.setBoost(0, 100.0f);
    match.setBoost(1, 100.0f);
    if (tick % kDrivingScriptSteps == 0) {
        BodyState ball = match.ball();
        ball.pose.p = kThrowFrom;
        ball.pose.q = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        ball.linearVelocity = kThrowVelocity;
        match.setBall(ball);
    }
}

struct TickTimes {
    std::vector<double> microseconds;
    double totalSeconds = 0.0;
};

enum class Measured { Tick, StepAlone, PlainWorld, RestingTick };

// The plain world through the same play: settled as long, the same controls, the ball thrown
// alike; only its step is timed.
TickTimes timePlainWorld()
{
    PlainWorld world;
    for (int i = 0; i < kSettleTicks; ++i)
        world.step();
    TickTimes times;
    times.microseconds.reserve(kTicksPerRun);
    const auto runStart = BenchClock::now();
    for (int t = 0; t < kTicksPerRun; ++t) {
        world.drive(drivingControlsAt(t, 0), drivingControlsAt(t, 1));
        if (t % kDrivingScriptSteps == 0)
            world.throwBall(kThrowFrom, kThrowVelocity);
        const auto start = BenchClock::now();
        world.step();
        times.microseconds.push_back(millisecondsBetween(start, BenchClock::now()) * 1e3);
    }
    times.totalSeconds = millisecondsBetween(runStart, BenchClock::now()) * 1e-3;
    return times;
}

// Tick: the whole tick of the match. Step alone: the same play, the cars pushed by the driving
// control directly, and only the physics step timed, as the world costs without the rules.
TickTimes timeTicks(Measured measured)
{
    if (measured == Measured::PlainWorld)
        return timePlainWorld();
    auto match = settledMatch();
    TickTimes times;
    times.microseconds.reserve(kTicksPerRun);
    std::vector<MatchEvent> unused;
    const auto runStart = BenchClock::now();
    for (int t = 0; t < kTicksPerRun; ++t) {
        CarControls controls[2];
        if (measured != Measured::RestingTick)
            scriptTick(*match, t, controls);
        BenchClock::time_point start;
        if (measured == Measured::StepAlone) {
            PhysicsScene& world = match->physics();
            driveCars(match->mutableState(), match->ticks(), *world.blueCar, *world.redCar, controls[0], controls[1],
                      unused);
            unused.clear();
            start = BenchClock::now();
            world.step();
        } else {
            start = BenchClock::now();
            match->tick(controls[0], controls[1]);
        }
        times.microseconds.push_back(millisecondsBetween(start, BenchClock::now()) * 1e3);
    }
    times.totalSeconds = millisecondsBetween(runStart, BenchClock::now()) * 1e-3;
    return times;
}

void printTickTable()
{
    struct Case {
        const char* name;
        Measured measured;
        std::vector<double> medians, p99s, ticksPerSecond;
    };
    Case cases[] = {{"tick of a match in play (rules, events, step)", Measured::Tick, {}, {}, {}},
                    {"physics step alone, same play", Measured::StepAlone, {}, {}, {}},
                    {"plain Bullet world's step, same play (reference)", Measured::PlainWorld, {}, {}, {}},
                    {"tick of a resting match", Measured::RestingTick, {}, {}, {}}};
    for (int run = 0; run < kRuns; ++run) {
        for (Case& c : cases) {
            const TickTimes times = timeTicks(c.measured);
            c.medians.push_back(median(times.microseconds));
            c.p99s.push_back(percentile(times.microseconds, 99.0));
            c.ticksPerSecond.push_back(kTicksPerRun / times.totalSeconds);
        }
    }

    std::cout << "Match tick, " << kRuns << " runs of " << kTicksPerRun << " ticks (medians of the runs)\n\n";
    BenchTable table({"measured", "median us", "p99 us", "ticks/s"});
    for (const Case& c : cases)
        table.addRow({c.name, BenchTable::number(median(c.medians), 2), BenchTable::number(median(c.p99s), 2),
                      BenchTable::number(median(c.ticksPerSecond), 0)});
    table.print();
    const double ratio = median(cases[0].medians) / median(cases[2].medians);
    std::cout << "\ntick / plain world: " << BenchTable::number(ratio, 2) << " (target <= "
              << BenchTable::number(kPlainWorldAllowance, 1) << ": "
              << (ratio <= kPlainWorldAllowance ? "met" : "missed") << ")\n";
    std::cout << "tick / step alone: " << BenchTable::number(median(cases[0].medians) / median(cases[1].medians), 2)
              << "\n\n";
}

// The one-minute load average, or -1 where the system does not tell.
double loadAverage()
{
    std::ifstream file("/proc/loadavg");
    double load = -1.0;
    return file >> load ? load : -1.0;
}

// Ticks per second of wall time for 8 independent matches on K threads.
double matchesTicksPerSecond(int threads)
{
    const auto start = BenchClock::now();
    auto work = [](int first, int stride) {
        for (int i = first; i < kThreadMatches; i += stride) {
            Match match;
            RandomDriver blue(2 * i), red(2 * i + 1);
            for (int t = 0; t < kThreadMatchTicks; ++t)
                match.tick(blue.next(match), red.next(match));
        }
    };
    std::vector<std::thread> pool;
    for (int k = 1; k < threads; ++k)
        pool.emplace_back(work, k, threads);
    work(0, threads);
    for (std::thread& thread : pool)
        thread.join();
    const double seconds = millisecondsBetween(start, BenchClock::now()) * 1e-3;
    return kThreadMatches * static_cast<double>(kThreadMatchTicks) / seconds;
}

void printThreadTable()
{
    // What else ran over the last minute: the load without this benchmark's own thread.
    const double load = loadAverage() - 1.0;
    // One and two threads in turns, and the ratio of each turn: a virtual machine's cores
    // run faster and slower by the second, which a ratio of two separate medians would catch.
    std::vector<double> one, two, ratios;
    for (int run = 0; run < kThreadRuns; ++run) {
        one.push_back(matchesTicksPerSecond(1));
        two.push_back(matchesTicksPerSecond(2));
        ratios.push_back(two.back() / one.back());
    }
    const double ratio = median(ratios);
    std::cout << kThreadMatches << " matches of " << kThreadMatchTicks << " ticks, random players (medians of "
              << kThreadRuns << " turns)\n\n";
    BenchTable table({"threads", "ticks/s"});
    table.addRow({"1", BenchTable::number(median(one), 0)});
    table.addRow({"2", BenchTable::number(median(two), 0)});
    table.print();
    std::cout << "\n2 threads / 1: " << BenchTable::number(ratio, 2) << " (target >= "
              << BenchTable::number(kTwoThreadTarget, 1) << ": ";
    // Two threads can only show their figure on two cores that nothing else wants.
    const unsigned cores = std::thread::hardware_concurrency();
    if (load < -1.0 || cores < 2 || load > cores - 2 + kIdleLoad)
        std::cout << "cannot measure: other load " << BenchTable::number(load, 2) << " on " << cores
                  << " cores, two idle ones needed)\n\n";
    else
        std::cout << (ratio >= kTwoThreadTarget ? "met" : "missed") << ", other load "
                  << BenchTable::number(load, 2) << " on " << cores << " cores)\n\n";
}

void printMemoryTable()
{
    const size_t before = mallinfo2().uordblks;
    std::vector<std::unique_ptr<Match>> matches;
    for (int i = 0; i < kMemoryMatches; ++i) {
        matches.push_back(std::make_unique<Match>());
        for (int t = 0; t < 600; ++t)
            matches.back()->tick({}, {});
    }
    const size_t after = mallinfo2().uordblks;
    std::cout << "Heap per live match (" << kMemoryMatches << " matches, 600 ticks each): "
              << BenchTable::number(static_cast<double>(after - before) / kMemoryMatches / 1024.0, 1) << " KiB\n";
}

void BM_TickRestingMatch(benchmark::State& state)
{
    auto match = settledMatch();
    for (auto _ : state)
        match->tick({}, {});
}
BENCHMARK(BM_TickRestingMatch);

void BM_TickInPlay(benchmark::State& state)
{
    auto match = settledMatch();
    int tick = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CarControls controls[2];
        scriptTick(*match, tick++, controls);
        state.ResumeTiming();
        match->tick(controls[0], controls[1]);
    }
}
BENCHMARK(BM_TickInPlay);

void BM_PlainWorldStep(benchmark::State& state)
{
    PlainWorld world;
    for (int i = 0; i < kSettleTicks; ++i)
        world.step();
    int tick = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.drive(drivingControlsAt(tick, 0), drivingControlsAt(tick, 1));
        if (tick++ % kDrivingScriptSteps == 0)
            world.throwBall(kThrowFrom, kThrowVelocity);
        state.ResumeTiming();
        world.step();
    }
}
BENCHMARK(BM_PlainWorldStep);

void BM_CreateMatch(benchmark::State& state)
{
    for (auto _ : state)
        Match match;
}
BENCHMARK(BM_CreateMatch);

void BM_SnapshotAndRestore(benchmark::State& state)
{
    auto match = settledMatch();
    for (auto _ : state)
        match->restore(match->snapshot());
}
BENCHMARK(BM_SnapshotAndRestore);

}

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--once") {
        const std::string which = argv[2];
        if (which != "tick" && which != "plain") {
            std::cerr << "usage: physics_bench --once tick|plain\n";
            return 2;
        }
        timeTicks(which == "tick" ? Measured::Tick : Measured::PlainWorld);
        return 0;
    }
    if (argc == 1) {
        printTickTable();
        printThreadTable();
        printMemoryTable();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
