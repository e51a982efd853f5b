#include "play/ReplaySession.h"

#include "play/ReplayDriver.h"

namespace {

LocalSessionOptions playbackOptions(const Replay& replay)
{
    LocalSessionOptions options;
    options.settings = replay.settings();
    options.tickLimit = replay.ticks();
    options.record = false; // the recorded controls are quantised already
    return options;
}

}

ReplaySession::ReplaySession(Replay replay) : ReplaySession(std::make_shared<const Replay>(std::move(replay))) {}

ReplaySession::ReplaySession(std::shared_ptr<const Replay> replay)
    : LocalSession(playbackOptions(*replay), std::make_unique<ReplayDriver>(replay, 0),
                   std::make_unique<ReplayDriver>(replay, 1))
    , played(std::move(replay))
{
    if (played->ticks() == 0 && played->finalHash() != match().stateHash())
        firstDifference = 0;
    else if (match().isOver() && played->ticks() > 0)
        firstDifference = 1; // no tick of it can run here
}

bool ReplaySession::advance()
{
    if (!LocalSession::advance())
        return false;
    checkHash();
    return true;
}

// Against the hash stored for this tick, if one is due; the first difference is kept. It
// judges as verifyReplay does: a hash the replay lacks never matches.
void ReplaySession::checkHash()
{
    const int64_t t = match().ticks();
    if (differs())
        return;
    const uint64_t hash = match().stateHash();
    bool same = true;
    if (t % kReplayHashInterval == 0) {
        const size_t index = static_cast<size_t>(t / kReplayHashInterval - 1);
        same = index < played->hashes().size() && played->hashes()[index] == hash;
    }
    if (t == played->ticks())
        same = same && played->finalHash() == hash;
    if (!same)
        firstDifference = t;
    else if (match().isOver() && t < played->ticks())
        firstDifference = t + 1; // the game that recorded it played on: the next tick cannot run here
}

SessionResult ReplaySession::result() const
{
    SessionResult result = LocalSession::result();
    if (differs()) {
        result.end = ended() ? SessionEnd::Failed : SessionEnd::Playing;
        result.problem = "the replay differs from this game's match from tick " + std::to_string(firstDifference) +
                         " on: it was recorded by a game that simulates differently";
    }
    return result;
}
