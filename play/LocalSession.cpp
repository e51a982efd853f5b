/*
 * Runs a match in this process: each advance asks both drivers, quantises their controls when
 * recording so the replay re-simulates exactly, ticks the match and queues its events for
 * takeEvents. The controls of the last tick are kept for controlsRan, and the final hash is only
 * added to a copy of the recording when it is asked for.
 */
#include "play/LocalSession.h"

LocalSession::LocalSession(const LocalSessionOptions& options, std::unique_ptr<Driver> blue,
                           std::unique_ptr<Driver> red)
    : game(options.settings)
    , tickLimit(options.tickLimit)
    , records(options.record)
    , drivers{std::move(blue), std::move(red)}
    , recorded(options.settings)
{
    // A start that fails to restore leaves the match fresh and the recording as it was
    // constructed.
    if (!options.start.bytes.empty() && game.restore(options.start))
        recorded.startFrom(game);
}

bool LocalSession::advance()
{
    if (ended())
        return false;
    // Both drivers see the match as it stands before the tick, blue first.
    CarControls blue = drivers[0]->next(game);
    CarControls red = drivers[1]->next(game);
    if (records) {
        blue = quantisedControls(blue);
        red = quantisedControls(red);
    }
    const std::vector<MatchEvent>& events = game.tick(blue, red);
    pending.insert(pending.end(), events.begin(), events.end());
    lastControls[0] = blue;
    lastControls[1] = red;
    if (records)
        recorded.recordTick(game, blue, red); // refused once the recording is full
    return true;
}

std::vector<MatchEvent> LocalSession::takeEvents()
{
    std::vector<MatchEvent> taken;
    taken.swap(pending);
    return taken;
}

CarControls LocalSession::controlsRan(int64_t tick, int car) const
{
    // Only the tick just run is kept: after 300 ticks, tick 299 answers and tick 298 gets neutral
    // controls.
    if (tick != game.ticks() - 1)
        return {};
    return lastControls[car == 0 ? 0 : 1];
}

bool LocalSession::ended() const
{
    // A negative limit means none; a limit of 0 ends the session before any tick runs.
    return game.isOver() || (tickLimit >= 0 && game.ticks() >= tickLimit);
}

SessionResult LocalSession::result() const
{
    SessionResult result;
    result.end = ended() ? SessionEnd::Finished : SessionEnd::Playing;
    result.blueGoals = game.state().blueScore;
    result.redGoals = game.state().redScore;
    result.ticks = game.ticks();
    result.hash = game.stateHash();
    return result;
}

Replay LocalSession::recording() const
{
    Replay replay = recorded;
    // A full recording ends before the match: its final hash is unknown, and it says none.
    if (records && !recordingFull())
        replay.finish(game.stateHash());
    return replay;
}
