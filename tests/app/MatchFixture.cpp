/*
 * Drives the real game frame by frame from a clock and a set of held keys kept in static members,
 * which the game's clock reads whenever no other clock is given. Each step first applies
 * `heldKeys` to the keyboard, then reads and acts on the input, and adds the ticks it ran to
 * `totalTicks`.
 */
#include "tests/app/MatchFixture.h"
#include "tests/support/GlContext.h"

// Static so that the capture-free clock lambda in openGame can read it; SetUp sets it back to zero
// for each test.
double MatchTest::now = 0.0;
std::set<int> MatchTest::heldKeys;

void MatchTest::SetUp()
{
    now = 0.0;
    heldKeys.clear();
    openGame();
}

void MatchTest::TearDown()
{
    closeGame();
}

void MatchTest::openGame(GameOptions options)
{
    // Any open game is closed first, so a test can reopen with other options.
    closeGame();
    options.driveHidden(options.clock ? std::move(options.clock) : [] { return now; });
    options.sound = sound;
    options.pads = withPads;
    std::string error;
    game = Game::open(settings, std::move(options), error);
    keepSharedLibrariesLoaded();
    ASSERT_NE(game, nullptr) << error;
    window = game->window();
    totalTicks = 0;
    if (!keepOpeningHelp)
        game->flow().keyPressed();
}

void MatchTest::closeGame()
{
    game.reset();
    window = nullptr;
}

int MatchTest::frameAt(double seconds)
{
    now = seconds;
    game->keyboard().holdOnly(heldKeys);
    game->frame();
    totalTicks += loop().ticksThisFrame;
    return loop().ticksThisFrame;
}

void MatchTest::renderAt(double seconds)
{
    now = seconds;
    game->keyboard().holdOnly(heldKeys);
    game->update(game->readInput());
    totalTicks += loop().ticksThisFrame;
    game->draw();
}

void MatchTest::settle()
{
    game->keyboard().holdOnly(heldKeys);
    game->update(game->readInput());
}

void MatchTest::tap(int key)
{
    game->keyboard().record(key, GLFW_PRESS);
    game->keyboard().record(key, GLFW_RELEASE);
}

void MatchTest::playUntil(double until, double step)
{
    // The 1e-9 slack lets the last frame land exactly on `until` despite rounding in the summed
    // steps.
    while (now + step <= until + 1e-9 && game->running() && !game->match().isOver())
        frameAt(now + step);
}

void MatchTest::frameWithATick()
{
    while (frameAt(now + 1.0 / 60.0) == 0) {
    }
}
