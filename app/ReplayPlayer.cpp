#include "app/ReplayPlayer.h"

#include "app/DataPaths.h"
#include "app/Game.h"
#include "app/KeyControls.h"
#include "framework/Clock.h"
#include "sim/ReplayFile.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstring>
#include <iostream>

ReplayPlayer::ReplayPlayer(Replay replay, std::string path)
    : replay(std::move(replay)), path(std::move(path)), cursor(this->replay)
{
}

ReplayPlayer::~ReplayPlayer()
{
    setKeyHook({});
}

void ReplayPlayer::attach(LoopState& loop)
{
    loop.controls = [this, &loop](const Match& match) -> TickControls {
        // A match that is over takes no more ticks; the replay waits with it.
        if (cursor.done() || match.ticks() != cursor.tick())
            return {};
        const ReplayTick tick = cursor.next();
        // The frame's ticks end with the replay's last one: nothing beyond it was recorded.
        if (cursor.done())
            loop.tickAccumulator = std::min(loop.tickAccumulator, 1.0);
        return {tick.blue, tick.red};
    };
    loop.tickListeners.push_back(
        [this](const Match& match, const TickControls&, const std::vector<MatchEvent>&) { checkHash(match); });
    setKeyHook([this](int key, int action) { return onKey(key, action); });
}

void ReplayPlayer::render(Scene& scene, Match& match, LoopState& loop)
{
    if (paused || cursor.done()) {
        // The picture stands still: no time has passed for the match or the foam.
        loop.lastTime = clockNow();
        loop.tickAccumulator = 0.0;
    }
    renderFrame(scene, match, loop);
}

void ReplayPlayer::frame(Scene& scene, Match& match, LoopState& loop)
{
    render(scene, match, loop);
    presentFrame(); // the viewer's keys act in here
    if (stepRequested) {
        stepRequested = false;
        stepAhead(scene, match, loop);
    }
}

void ReplayPlayer::stepAhead(Scene& scene, Match& match, LoopState& loop)
{
    // Through the loop's own ticks, at most a frame's worth at a time, so the view, the
    // effects and every listener see each tick as in play.
    const double carry = loop.tickAccumulator;
    int64_t left = kStepTicks;
    while (left > 0 && !cursor.done() && !match.isOver()) {
        loop.tickAccumulator = static_cast<double>(std::min<int64_t>(left, kMaxTicksPerFrame));
        left -= runTicks(scene, match, loop);
    }
    loop.tickAccumulator = cursor.done() ? 0.0 : carry;
    loop.lastTime = clockNow(); // the time the step took is not owed as play
}

bool ReplayPlayer::onKey(int key, int action)
{
    if (key != GLFW_KEY_SPACE && key != GLFW_KEY_RIGHT && key != GLFW_KEY_ESCAPE)
        return false;
    if (action != GLFW_RELEASE)
        return true; // keys act when released, as the game's do
    if (key == GLFW_KEY_SPACE)
        paused = !paused;
    else if (key == GLFW_KEY_RIGHT)
        stepRequested = true;
    else
        glfwSetWindowShouldClose(gameWindow, GLFW_TRUE);
    return true;
}

void ReplayPlayer::checkHash(const Match& match)
{
    const int64_t t = match.ticks();
    if (mismatchReported || t == 0)
        return;
    bool same = true;
    if (t % kReplayHashInterval == 0 && static_cast<size_t>(t / kReplayHashInterval) <= replay.hashes().size())
        same = replay.hashes()[static_cast<size_t>(t / kReplayHashInterval - 1)] == match.stateHash();
    if (t == replay.ticks())
        same = same && replay.finalHash() == match.stateHash();
    if (!same) {
        mismatchReported = true;
        std::cout << "The replay '" << path << "' differs from this game's match from tick " << t
                  << " on: it was recorded by a game that simulates differently" << std::endl;
    }
}

int openReplayFromArguments(const std::string& file, const DataPaths& paths, std::unique_ptr<ReplayPlayer>& player)
{
    const std::string path = startRelativePath(paths, file);
    Replay replay;
    std::string error;
    if (!readReplayFile(path, replay, error)) {
        std::cout << error << std::endl;
        return 1;
    }
    player = std::make_unique<ReplayPlayer>(std::move(replay), path);
    return -1;
}
