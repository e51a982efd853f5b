#include "app/replays/ReplayPlayer.h"

#include "app/settings/DataPaths.h"
#include "sim/ReplayFile.h"

#include <algorithm>
#include <cstring>
#include <iostream>

ReplayPlayer::ReplayPlayer(Replay replay, std::string path)
    : replay(std::move(replay)), path(std::move(path)), cursor(this->replay)
{
}

ReplayPlayer::~ReplayPlayer() = default;

void ReplayPlayer::attach(LoopState& loop)
{
    loop.controls = [this](const Match& match, const TickControls&) -> TickControls {
        // A match that is over takes no more ticks; the replay waits with it.
        if (cursor.done() || match.ticks() != cursor.tick())
            return {};
        const ReplayTick tick = cursor.next();
        return {tick.blue, tick.red};
    };
    loop.tickListeners.push_back(
        [this](const Match& match, const TickControls&, const std::vector<MatchEvent>&) { checkHash(match); });
}

bool ReplayPlayer::isViewerKey(Key key)
{
    return key == Key::Space || key == Key::Right || key == Key::Escape;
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
