/*
 * Runs the recorded replay offline to count every event by its tick, type, car, index and surface,
 * and to note the order of the rule events: goals, kick-off start and end, and countdown. It then
 * walks the heard list once. Rule events must be confirmed and must come in exactly the recorded
 * order. Any other event heard more times than it happened fails if it is confirmed or if it did
 * happen at that key. An unconfirmed guess that never happened passes. Afterwards every rule event
 * and every expected count must have been reached.
 */
#include "headless/HeardEvents.h"

#include "sim/Match.h"

#include <map>
#include <tuple>

namespace {

// What tells two events of one tick apart (as the session itself tells them apart).
using Key = std::tuple<int64_t, int, int, int, int>;

// The tick is passed apart from the event; the offline run reads it before `match.tick` advances,
// so an event is keyed by the tick that produced it.
Key keyOf(int64_t tick, const MatchEvent& event)
{
    return {tick, static_cast<int>(event.type), event.car, event.index, static_cast<int>(event.surface)};
}

// Events of these types must be heard confirmed and in the replay's order; any other type may
// first be heard as an unconfirmed guess.
bool followsRules(EventType type)
{
    return type == EventType::Goal || type == EventType::KickoffStart || type == EventType::KickoffEnd ||
           type == EventType::Countdown;
}

// The type is printed as its enum's number, not as a word.
std::string describe(const Key& key)
{
    return "event " + std::to_string(std::get<1>(key)) + " of car " + std::to_string(std::get<2>(key)) +
           " at tick " + std::to_string(std::get<0>(key));
}

}

std::string checkHeardEvents(const Replay& replay, const std::vector<SessionEvent>& heard)
{
    // A count, not a flag, so a key that happens twice in the run must also be heard twice.
    std::map<Key, int> expected;
    std::vector<Key> rulesOrder;
    Match match(replay.settings());
    if (!replay.setUp(match))
        return "the replay does not start";
    ReplayCursor cursor(replay);
    // Stops at whichever comes first, the end of the recorded controls or the match's end.
    while (!cursor.done() && !match.isOver()) {
        const int64_t tick = match.ticks();
        const ReplayTick controls = cursor.next();
        for (const MatchEvent& event : match.tick(controls.blue, controls.red)) {
            ++expected[keyOf(tick, event)];
            if (followsRules(event.type))
                rulesOrder.push_back(keyOf(tick, event));
        }
    }

    std::map<Key, int> got;
    size_t nextRule = 0;
    for (const SessionEvent& event : heard) {
        const Key key = keyOf(event.tick, event.event);
        // Ticks at or past the recording's length never ran offline, so only unconfirmed guesses
        // may fall there.
        if (event.tick >= replay.ticks()) {
            if (event.confirmed)
                return "confirmed " + describe(key) + ", beyond the recording";
            continue;
        }
        if (followsRules(event.event.type)) {
            if (!event.confirmed)
                return "unconfirmed " + describe(key);
            // Each rule event must be exactly the next one recorded; skipping one or repeating one
            // fails here.
            if (nextRule >= rulesOrder.size() || rulesOrder[nextRule] != key)
                return describe(key) + " heard out of order";
            ++nextRule;
        }
        const auto wanted = expected.find(key);
        const int count = ++got[key];
        // For example, with an expected count of 1, a second hearing makes `count` 2, which
        // exceeds it.
        if (wanted == expected.end() || count > wanted->second) {
            if (event.confirmed)
                return "confirmed " + describe(key) + " that did not happen or was heard before";
            // An unconfirmed repeat of a real event fails. An unconfirmed event that never
            // happened is a rolled-back guess and passes.
            if (wanted != expected.end())
                return describe(key) + " heard twice";
        }
    }
    // Rule events are checked first, so a missing goal is reported before any other event that was
    // never heard.
    if (nextRule != rulesOrder.size())
        return describe(rulesOrder[nextRule]) + " never heard";
    for (const auto& [key, count] : expected)
        if (got[key] < count)
            return describe(key) + " never heard";
    return "";
}
