/*
 * Plays and records one match on the first call and keeps it in a function-local static, so later
 * calls in the test program reuse it. While playing, it stores the state hash before the first
 * tick and after each tick, and the tick at which each goal event was handed out.
 */
#include "tests/play/RecordedMatch.h"

#include "play/DriverName.h"

const RecordedMatch& recordedMatchWithGoals()
{
    static const RecordedMatch played = [] {
        LocalSessionOptions options;
        options.settings.gameTimeMinutes = 1.0;
        LocalSession session(options, makeDriver({DriverKind::Bot, BotLevel::Hard}, 0, 3),
                             makeDriver({DriverKind::Idle}, 1, 4));
        RecordedMatch out;
        // This hash is taken before any tick, so hashes[t] is the state after tick t.
        out.hashes.push_back(session.match().stateHash());
        while (session.advance()) {
            out.hashes.push_back(session.match().stateHash());
            for (const MatchEvent& event : session.takeEvents())
                if (event.type == EventType::Goal)
                    out.goals.push_back({session.match().ticks(), event.team == Team::Blue ? 0 : 1});
        }
        out.replay = session.recording();
        return out;
    }();
    return played;
}
