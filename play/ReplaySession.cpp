#include "play/ReplaySession.h"

#include "play/ReplayDriver.h"

#include <algorithm>

namespace {

LocalSessionOptions playbackOptions(const Replay& replay)
{
    LocalSessionOptions options;
    options.settings = replay.settings();
    options.start = replay.start();
    options.tickLimit = replay.startTick() + replay.ticks();
    options.record = false; // the recorded controls are quantised already
    return options;
}

constexpr int64_t kSeekReadTicks = 10 * ReplayIndex::kInterval; // read ahead in steps of this

}

ReplaySession::ReplaySession(Replay replay) : ReplaySession(std::make_shared<const Replay>(std::move(replay))) {}

ReplaySession::ReplaySession(std::shared_ptr<const Replay> replay)
    : LocalSession(playbackOptions(*replay), std::make_unique<ReplayDriver>(replay, 0),
                   std::make_unique<ReplayDriver>(replay, 1))
    , played(std::move(replay))
    , index(played->startTick())
    , readerCursor(*played)
    , readTo(played->startTick())
{
    if (match().ticks() != played->startTick())
        firstDifference = 0; // its start is not a match's state
    else if (played->ticks() == 0 && played->finalHash() != match().stateHash())
        firstDifference = 0;
    else if (match().isOver() && played->ticks() > 0)
        firstDifference = 1; // no tick of it can run here
    index.offer(match());
}

ReplaySession::~ReplaySession() = default;

bool ReplaySession::advance()
{
    if (!LocalSession::advance())
        return false;
    checkHash();
    noteRead(match());
    return true;
}

// Against the hash stored for this tick, if one is due; the first difference is kept. It
// judges as verifyReplay does: a hash the replay lacks never matches.
void ReplaySession::checkHash()
{
    const int64_t t = match().ticks() - played->startTick();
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
        firstDifference = match().ticks();
    else if (match().isOver() && t < played->ticks())
        firstDifference = match().ticks() + 1; // the game that recorded it played on: the next tick cannot run here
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

// A match (the one shown or the reader) has just run the tick after the last one read: its
// goal, if any, and its snapshot, if one is due, go into what is known.
void ReplaySession::noteRead(const Match& match)
{
    if (match.ticks() != readTo + 1)
        return;
    readTo = match.ticks();
    const GameState& state = match.state();
    if (state.blueScore + state.redScore > lastGoalsRead) {
        goalsRead.push_back({readTo, state.blueScore > lastBlueRead ? 0 : 1});
    }
    lastGoalsRead = state.blueScore + state.redScore;
    lastBlueRead = state.blueScore;
    index.offer(match);
}

bool ReplaySession::readAhead(int64_t ticks)
{
    if (fullyRead())
        return false;
    if (!reader) {
        reader = std::make_unique<Match>(played->settings());
        played->setUp(*reader);
    }
    // The match shown may have read past the reader: it goes on from there.
    int64_t snapshotTick = 0;
    const MatchSnapshot* snapshot = index.atOrBefore(readTo, snapshotTick);
    if (reader->ticks() < snapshotTick && snapshot && reader->restore(*snapshot))
        readerCursor.seek(snapshotTick - played->startTick());
    auto step = [this] {
        const ReplayTick controls = readerCursor.next();
        const int64_t before = reader->ticks();
        reader->tick(controls.blue, controls.red);
        return reader->ticks() > before;
    };
    while (reader->ticks() < readTo && step()) {
    }
    for (int64_t i = 0; i < ticks && !fullyRead(); ++i) {
        if (reader->ticks() != readTo || !step()) {
            readerStopped = true; // the match ended before the recording: nothing further to read
            break;
        }
        noteRead(*reader);
    }
    return !fullyRead();
}

LocalSessionOptions ReplaySession::takeOver() const
{
    LocalSessionOptions options;
    options.settings = played->settings();
    options.start = match().snapshot();
    return options;
}

void ReplaySession::seek(int64_t tick)
{
    tick = std::max(played->startTick(), std::min(tick, endTick()));
    while (readTo < tick && readAhead(kSeekReadTicks)) {
    }
    Match& shown = matchToChange();
    int64_t snapshotTick = 0;
    const MatchSnapshot* snapshot = index.atOrBefore(tick, snapshotTick);
    // Forward within the interval (a step, a short seek) it simply plays on.
    if ((shown.ticks() > tick || shown.ticks() < snapshotTick) && snapshot && shown.restore(*snapshot)) {
        static_cast<ReplayDriver&>(driver(0)).seek(snapshotTick);
        static_cast<ReplayDriver&>(driver(1)).seek(snapshotTick);
    }
    while (shown.ticks() < tick && advance()) {
    }
    takeEvents();
}
