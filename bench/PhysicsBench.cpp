// The physics world's step, alone (no window, no rendering).
//
//   physics_bench                       the table: a step of play, the resting world
//   physics_bench --benchmark_filter=.  the same cases as Google Benchmark runs, plus world creation
//
// Play: both cars drive, weave, boost and jump through their keys and the driving control,
// the ball is thrown across the pitch every 4 s and bounces off floor, walls and cars. Every
// step is timed on its own: medians and 99th percentiles over many steps, several times.

#include "bench/BenchStats.h"
#include "bench/DrivingScript.h"
#include "framework/Clock.h"
#include "framework/Keyboard.h"
#include "physics/DriveControl.h"
#include "physics/GameState.h"
#include "physics/Korvale.h"
#include "physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <set>
#include <sstream>
#include <string>

namespace {

constexpr int kRuns = 9;
constexpr int kStepsPerRun = 12000; // 200 s of play
constexpr int kSettleSteps = 300;
constexpr double kTargetMicroseconds = 8.0;
constexpr double kStepSeconds = 1.0 / 60.0;

double simulatedNow = 0.0;
std::set<int> heldKeys;

double simulatedClock()
{
    return simulatedNow;
}

// The release line and the capture are not what is measured here.
void releaseQuietly()
{
    setPhysicsCaptureFile("");
    std::ostringstream sink;
    std::streambuf* previous = std::cout.rdbuf(sink.rdbuf());
    releasePhysicsWorld();
    std::cout.rdbuf(previous);
}

// A fresh world with both cars and the ball at rest on the floor, play running.
void createSettledWorld(Korvale& receiver)
{
    setClockSource(simulatedClock);
    setKeySource([](int key) { return heldKeys.count(key) > 0; });
    gameState = GameState{};
    simulatedNow = 0.0;
    receiver.createPhysicsWorld();
    for (int i = 0; i < kSettleSteps; ++i)
        stepPhysicsWorld();
}

// The scripted players, and the ball thrown from midfield every 4 s. Call before each step.
void scriptStep(int step)
{
    heldKeys = drivingKeysAt(step);
    if (step % kDrivingScriptSteps == 0) {
        Pose pose;
        pose.p = glm::vec3(0.0f, 20.0f, 0.0f);
        ballBody->setGlobalPose(pose);
        ballBody->setLinearVelocity(glm::vec3(40.0f, 10.0f, 30.0f));
    }
    // The boost store refills and the jump lock ends as the main loop and the bottles would.
    gameState.boost[0] = gameState.boost[1] = 100.0f;
    for (int k = 0; k < 2; ++k) {
        if (gameState.jumpActive[k] && simulatedNow - gameState.jumpTime[k] > kJumpLockSeconds)
            gameState.jumpActive[k] = false;
    }
    driveCars();
}

struct StepTimes {
    std::vector<double> microseconds;
    double totalSeconds = 0.0;
};

StepTimes timeSteps(bool play)
{
    Korvale receiver;
    createSettledWorld(receiver);
    StepTimes times;
    times.microseconds.reserve(kStepsPerRun);
    const auto runStart = BenchClock::now();
    for (int step = 0; step < kStepsPerRun; ++step) {
        simulatedNow += kStepSeconds;
        if (play)
            scriptStep(step);
        const auto start = BenchClock::now();
        stepPhysicsWorld();
        times.microseconds.push_back(millisecondsBetween(start, BenchClock::now()) * 1e3);
    }
    times.totalSeconds = millisecondsBetween(runStart, BenchClock::now()) * 1e-3;
    releaseQuietly();
    return times;
}

void printTable()
{
    struct Case {
        const char* name;
        bool play;
        std::vector<double> medians, p99s, stepsPerSecond;
    };
    Case cases[] = {{"play: both cars driving, ball bouncing", true, {}, {}, {}},
                    {"resting world", false, {}, {}, {}}};
    for (int run = 0; run < kRuns; ++run) {
        for (Case& c : cases) {
            const StepTimes times = timeSteps(c.play);
            c.medians.push_back(median(times.microseconds));
            c.p99s.push_back(percentile(times.microseconds, 99.0));
            // The world alone: steps (ticks) it simulates per second of wall time, driving included.
            c.stepsPerSecond.push_back(kStepsPerRun / times.totalSeconds);
        }
    }

    std::cout << "Physics step, " << kRuns << " runs of " << kStepsPerRun << " steps (medians of the runs)\n\n";
    BenchTable table({"world", "median us/step", "p99 us/step", "ticks/s of the world alone", "target"});
    for (const Case& c : cases) {
        const double medianMicroseconds = median(c.medians);
        const std::string target = c.play ? "<= " + BenchTable::number(kTargetMicroseconds, 0) + " us: " +
                                                (medianMicroseconds <= kTargetMicroseconds ? "met" : "missed")
                                          : "";
        table.addRow({c.name, BenchTable::number(medianMicroseconds, 2), BenchTable::number(median(c.p99s), 2),
                      BenchTable::number(median(c.stepsPerSecond), 0), target});
    }
    table.print();
}

void BM_StepRestingWorld(benchmark::State& state)
{
    Korvale receiver;
    createSettledWorld(receiver);
    for (auto _ : state)
        stepPhysicsWorld();
    releaseQuietly();
}
BENCHMARK(BM_StepRestingWorld);

void BM_StepInPlay(benchmark::State& state)
{
    Korvale receiver;
    createSettledWorld(receiver);
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        simulatedNow += kStepSeconds;
        scriptStep(step++);
        state.ResumeTiming();
        stepPhysicsWorld();
    }
    releaseQuietly();
}
BENCHMARK(BM_StepInPlay);

void BM_CreateAndReleaseWorld(benchmark::State& state)
{
    for (auto _ : state) {
        Korvale receiver;
        receiver.createPhysicsWorld();
        releaseQuietly();
    }
}
BENCHMARK(BM_CreateAndReleaseWorld);

}

int main(int argc, char** argv)
{
    if (argc == 1) {
        printTable();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
