/*
 * Fits an OnlineSession into the MatchSession frame loop: owedTicks begins its frame, advance
 * hands it the local driver's controls, and frameDone ends the frame. Before the first match there
 * is no rollback session, so match() shows an empty Match and controlsRan gives neutral controls.
 */
#include "play/OnlineMatchSession.h"

OnlineMatchSession::OnlineMatchSession(OnlineSession& online, std::unique_ptr<Driver> localDriver)
    : session(online), local(std::move(localDriver))
{
}

int OnlineMatchSession::owedTicks(double now, bool running)
{
    // The other game does not wait for a pause here: messages are taken and the clock runs.
    const int owed = session.beginFrame(now);
    // A paused frame owes 0 ticks, so the caller's loop runs no advance.
    return running ? owed : 0;
}

bool OnlineMatchSession::advance()
{
    if (!session.canAdvance())
        return false;
    // The local driver is asked with the rollback session's match, the same one match() shows.
    return session.advance(local->next(session.session()->match()));
}

void OnlineMatchSession::frameDone(double now)
{
    session.endFrame(now);
}

const Match& OnlineMatchSession::match() const
{
    return session.session() ? session.session()->match() : nothingYet;
}

std::vector<MatchEvent> OnlineMatchSession::takeEvents()
{
    std::vector<MatchEvent> events;
    // Events lose their tick and confirmation here; takeSessionEvents keeps them, and both drain
    // the same queue, so whichever is called takes the events from the other.
    for (const SessionEvent& event : session.takeEvents())
        events.push_back(event.event);
    return events;
}

std::vector<SessionEvent> OnlineMatchSession::takeSessionEvents()
{
    return session.takeEvents();
}

CarControls OnlineMatchSession::controlsRan(int64_t tick, int car) const
{
    return session.session() ? session.session()->controlsRan(tick, car) : CarControls{};
}

bool OnlineMatchSession::ended() const
{
    return session.phase() == OnlineSession::Phase::Result || session.phase() == OnlineSession::Phase::Ended;
}

SessionResult OnlineMatchSession::result() const
{
    SessionResult result;
    const RollbackSession* rollback = session.session();
    if (session.phase() == OnlineSession::Phase::Result)
        result.end = SessionEnd::Finished;
    else if (session.phase() == OnlineSession::Phase::Ended)
        result.end = session.failed() ? SessionEnd::Failed : SessionEnd::Finished;
    result.problem = session.failed() ? session.endLine() : "";
    if (session.wonByForfeit())
        result.forfeitWinner = session.localCar();
    if (!rollback)
        return result;
    // What both sides agree on: the confirmed ticks, not the present's guesses.
    result.blueGoals = rollback->confirmedState().blueScore;
    result.redGoals = rollback->confirmedState().redScore;
    result.ticks = rollback->confirmedTicks();
    const Replay recorded = session.recording();
    result.hash = recorded.finalHash();
    return result;
}
