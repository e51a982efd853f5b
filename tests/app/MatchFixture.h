#pragma once

#include "app/shell/Game.h"
#include "app/settings/GameSettings.h"
#include "app/loop/MainLoop.h"
#include "app/view/Scene.h"
#include "sim/Match.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

// One of the game's parts as the test reaches it: always the game's current one (a rematch
// brings a new match).
template <typename T>
struct GamePart {
    std::function<T&()> get;
    T* operator->() const { return &get(); }
    T& operator*() const { return get(); }
};

// The real game in a hidden 720 x 680 window: its match, scene, flow and first kick-off;
// silent (unless `sound`), without pads, recording nothing (unless the options ask). The clock and the held keys are the test's;
// frames are run one by one.
class MatchTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the game (SetUp does, with `settings`); tests that need other settings or options
    // close it and open another.
    void openGame(GameOptions options = {});
    void closeGame();

    // Runs one whole frame at the given clock reading, with `heldKeys` held; returns the ticks
    // it ran.
    int frameAt(double seconds);
    // Runs 1/60 s frames until one of them ran a tick.
    void frameWithATick();
    // Runs frames every `step` seconds until the clock reads `until`. Quarter-second frames
    // run the most ticks a frame may (15) and keep the rendering cost of long stretches low.
    void playUntil(double until, double step = 0.25);
    // A frame at the given clock reading up to its picture in the back buffer, not presented
    // (present() does), so that the picture can be read back.
    void renderAt(double seconds);
    void present() { game->present(); }
    // The input frame at the clock's reading now and its update, without drawing: what the
    // keys recorded since the last frame do.
    void settle();
    // A key pressed and released, as the window reports it; acts in the next frame.
    void tap(int key);
    bool running() const { return game->running(); }

    LoopState& loop() { return game->loop(); }

    static double now;
    static std::set<int> heldKeys;

    // The game's defaults, but a goal goes straight to its kick-off (the pictures, timings and
    // hashes these tests expect); the goal replays' own tests turn them on.
    GameSettings settings = [] {
        GameSettings s;
        s.goalReplays = false;
        return s;
    }();
    bool sound = false;    // the game's sound on the default device (tests of the sound)
    bool withPads = false; // SDL's game controllers (tests of the pads)
    // The first match waits under its opening help until a key is pressed; the game is opened
    // with that key pressed unless a test looks at the wait itself.
    bool keepOpeningHelp = false;
    std::unique_ptr<Game> game;
    GLFWwindow* window = nullptr;
    GamePart<Match> match{[this]() -> Match& { return game->match(); }};
    GamePart<Scene> scene{[this]() -> Scene& { return game->scene(); }};
    long totalTicks = 0;
};
