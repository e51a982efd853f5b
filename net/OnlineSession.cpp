/*
 * Plays a series of matches against one other game over a NetLink, with one RollbackSession per
 * match. Each frame the caller runs beginFrame, which polls the link, starts a match once the link
 * is Ready, feeds received Input and Check messages to the rollback session and follows its state.
 * The caller then steps ticks with canAdvance and advance, and finishes with endFrame, which sends
 * this side's Checks and Input message and flushes. The phase goes Connecting, Playing, Result,
 * then back to Playing when both sides ask Again for the next number, or to Ended, after which the
 * phase stays put.
 */
#include "net/OnlineSession.h"

// Shown when the link reports Left while a match is being played; that end does not count as a
// failure.
const char* const kForfeitLine = "The other player left: you win";

// The host drives car 0 and the joiner car 1, which the desync files name blue and red.
OnlineSession::OnlineSession(std::unique_ptr<NetLink> link, bool isHost, const Options& sessionOptions)
    : netLink(std::move(link)), hosting(isHost), car(isHost ? 0 : 1), options(sessionOptions)
{
}

OnlineSession::~OnlineSession()
{
    leave();
}

void OnlineSession::startMatch(double now)
{
    MatchSettings settings = options.settings;
    // The joiner plays the length the host's Hello announced, so both sides run the same match.
    if (!hosting)
        settings.gameTimeMinutes = netLink->theirHello().matchMinutes;
    SessionOptions sessionOptions = options.session;
    // Each match takes the next number; an Again asking for number + 1 is what starts the one
    // after.
    sessionOptions.matchNumber = ++number;
    rollback.reset(); // one world at a time
    rollback = std::make_unique<RollbackSession>(car, settings, sessionOptions, now);
    netLink->beginMatch();
    currentPhase = Phase::Playing;
    // Both requests are cleared, so each rematch needs a fresh pair of asks.
    weAsked = theyAsked = false;
    begunNews = true;
    finishedNews = false;
}

int OnlineSession::beginFrame(double now)
{
    if (left)
        return 0;
    netLink->poll(now);
    if (currentPhase == Phase::Ended) {
        // Messages still arriving after the end are dropped, so the inbox does not grow.
        netLink->clearInbox();
        return 0;
    }
    const LinkState linkState = netLink->state();
    if (linkState == LinkState::Connecting)
        return 0; // a host whose player went before the match waits for the next
    // For example, a link that goes Left during Result is no forfeit: the link's line is shown and
    // failure is false, while a refused Hello ends with failure true.
    if (linkState != LinkState::Ready) {
        // The other player went away, or the games cannot play each other. Leaving a running
        // match gives it to the player who stays.
        forfeit = linkState == LinkState::Left && currentPhase == Phase::Playing;
        end(forfeit ? kForfeitLine : netLink->line(), linkState != LinkState::Left);
        return 0;
    }
    if (currentPhase == Phase::Connecting)
        startMatch(now);
    takeMessages(now);
    uint32_t asked = 0;
    // A request for any other number, such as a late one for a match already begun, is taken and
    // ignored.
    while (netLink->takeAgain(asked))
        if (asked == number + 1)
            theyAsked = true;
    // Settling and following before the rematch check lets a match that has just finished reach
    // Result in this same frame.
    rollback->settle();
    followSession();
    if (currentPhase == Phase::Result && weAsked && theyAsked)
        startMatch(now);
    return currentPhase == Phase::Playing ? rollback->beginFrame(now) : 0;
}

void OnlineSession::takeMessages(double now)
{
    // The previous match's late messages carry its number and change nothing; they count
    // against no one.
    for (const InputMessage& message : netLink->inbox()) {
        const MessageProblem problem = rollback->receive(message, now);
        if (problem != MessageProblem::None)
            netLink->reject(problem);
    }
    netLink->clearInbox();
    CheckMessage check;
    while (netLink->takeCheck(check)) {
        const MessageProblem problem = rollback->receive(check);
        if (problem != MessageProblem::None)
            netLink->reject(problem);
    }
}

bool OnlineSession::canAdvance()
{
    return currentPhase == Phase::Playing && rollback->canAdvance();
}

bool OnlineSession::advance(const CarControls& local)
{
    return currentPhase == Phase::Playing && rollback->advance(local);
}

void OnlineSession::followSession()
{
    switch (rollback->state()) {
    case SessionState::Playing: break;
    case SessionState::Finished:
        if (currentPhase == Phase::Playing) {
            currentPhase = Phase::Result;
            finishedNews = true;
        }
        break;
    case SessionState::Desync:
        // The files are written only on the first desync, because end then moves the phase to
        // Ended.
        if (currentPhase != Phase::Ended && options.keepDesyncFiles)
            writeDesyncFiles(options.desyncFolder, car == 0 ? "blue" : "red", *rollback, desyncFileError);
        end(rollback->problem(), true);
        break;
    case SessionState::ConnectionLost: end(rollback->problem(), true); break;
    }
}

void OnlineSession::endFrame(double now)
{
    if (left)
        return;
    if (rollback && currentPhase != Phase::Ended) {
        rollback->checkConnection(now);
        followSession();
    }
    // After this side's result, or its desync, the other side may still need the last
    // acknowledgements, hashes and the Check to come to the same end.
    if (rollback && netLink->state() == LinkState::Ready) {
        CheckMessage check;
        while (rollback->takeCheck(check))
            netLink->sendCheck(check);
        netLink->send(rollback->message(), now);
    }
    netLink->flush(now);
}

bool OnlineSession::askAgain()
{
    // At most one request per result; false tells the caller that nothing was sent.
    if (currentPhase != Phase::Result || weAsked)
        return false;
    weAsked = true;
    netLink->sendAgain(number + 1);
    return true;
}

void OnlineSession::leave()
{
    if (left)
        return;
    left = true;
    netLink->leave();
}

void OnlineSession::end(const std::string& line, bool isFailure)
{
    // The first reason to end is kept; later calls change nothing.
    if (currentPhase == Phase::Ended)
        return;
    currentPhase = Phase::Ended;
    lastLine = line;
    failure = isFailure;
}

// Each news flag reads true once per event and is then cleared.
bool OnlineSession::takeMatchBegun()
{
    const bool news = begunNews;
    begunNews = false;
    return news;
}

bool OnlineSession::takeMatchFinished()
{
    const bool news = finishedNews;
    finishedNews = false;
    return news;
}

Replay OnlineSession::recording() const
{
    if (!rollback)
        return Replay{};
    // A finished match gives its complete replay, otherwise what has run so far, for example after
    // a desync.
    return rollback->state() == SessionState::Finished ? rollback->replay() : rollback->replaySoFar();
}

bool OnlineSession::waiting(double now) const
{
    return currentPhase == Phase::Playing && rollback->waiting(now);
}

std::vector<SessionEvent> OnlineSession::takeEvents()
{
    // Empty before the first match has started.
    return rollback ? rollback->takeEvents() : std::vector<SessionEvent>{};
}
