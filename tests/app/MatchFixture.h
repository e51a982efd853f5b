#pragma once

#include "app/Game.h"
#include "app/GameSettings.h"
#include "app/KeyControls.h"
#include "app/MainLoop.h"
#include "app/Scene.h"
#include "sim/Match.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>

// The real match in a hidden 720 x 680 window: the match, the scene, its first kick-off.
// The clock and the held keys are the test's; frames are run one by one.
class MatchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one frame at the given clock reading; returns the ticks it ran.
    int frameAt(double seconds);
    // Runs 1/60 s frames until one of them ran a tick.
    void frameWithATick();
    // Runs frames every `step` seconds until the clock reads `until`. Quarter-second frames
    // run the most ticks a frame may (15) and keep the rendering cost of long stretches low.
    void playUntil(double until, double step = 0.25);

    static double now;
    static std::set<int> heldKeys;

    GameSettings settings;
    GLFWwindow* window = nullptr;
    std::unique_ptr<Match> match;
    std::unique_ptr<Scene> scene;
    LoopState loop;
    long totalTicks = 0;
};
