#include "physics/Korvale.h"
#include "physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <sstream>

namespace {

// The release line and the capture are not what is measured here.
void releaseQuietly()
{
    setPhysicsCaptureFile("");
    std::ostringstream sink;
    std::streambuf* previous = std::cout.rdbuf(sink.rdbuf());
    releasePhysicsWorld();
    std::cout.rdbuf(previous);
}

// A whole-world step with everything at rest on the floor.
void BM_StepRestingWorld(benchmark::State& state)
{
    Korvale receiver;
    receiver.createPhysicsWorld();
    for (int i = 0; i < 300; ++i)
        stepPhysicsWorld();
    for (auto _ : state)
        stepPhysicsWorld();
    releaseQuietly();
}
BENCHMARK(BM_StepRestingWorld);

// A step of play: a car driving into the ball, the ball bouncing off walls and floor.
void BM_StepInPlay(benchmark::State& state)
{
    Korvale receiver;
    receiver.createPhysicsWorld();
    Pose pose;
    int tick = 0;
    for (auto _ : state) {
        if (tick++ % 240 == 0) {
            pose.p = glm::vec3(0, 20, 0);
            ballBody->setGlobalPose(pose);
            ballBody->setLinearVelocity(glm::vec3(40, 10, 30));
            pose.p = glm::vec3(10, 2, -20);
            blueCarBody->setGlobalPose(pose);
            blueCarBody->setLinearVelocity(glm::vec3(0, 0, 30));
        }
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

BENCHMARK_MAIN();
