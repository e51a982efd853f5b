#include "headless/HeadlessMatch.h"

#include "sim/Match.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Counts how long each car stands still outside the kick-offs.
class StillWatch {
public:
    void look(const Match& match)
    {
        for (int k = 0; k < 2; ++k) {
            const bool still = !match.state().kickoffActive && glm::length(match.car(k).linearVelocity) < kStillSpeed;
            run[k] = still ? run[k] + 1 : 0;
            longest[k] = std::max(longest[k], run[k]);
        }
    }
    double longestSeconds(int k) const { return static_cast<double>(longest[k]) / kTicksPerSecond; }

private:
    long long run[2] = {0, 0};
    long long longest[2] = {0, 0};
};

}

bool parsePlayerKind(const char* text, PlayerKind& kind)
{
    if (std::strcmp(text, "random") == 0)
        kind = PlayerKind::Random;
    else if (std::strcmp(text, "idle") == 0)
        kind = PlayerKind::Idle;
    else if (std::strcmp(text, "bot") == 0)
        kind = PlayerKind::Bot;
    else if (std::strcmp(text, "newcomer") == 0)
        kind = PlayerKind::Newcomer;
    else if (std::strcmp(text, "rusher") == 0)
        kind = PlayerKind::Rusher;
    else
        return false;
    return true;
}

HeadlessPlayer::HeadlessPlayer(const PlayerSetup& setup, int car, uint64_t matchSeed)
    : kind(setup.kind), random(matchSeed * 2 + static_cast<uint64_t>(car)), newcomer(car)
{
    if (kind == PlayerKind::Bot)
        bot = std::make_unique<Bot>(car, setup.level, matchSeed * 2 + static_cast<uint64_t>(car));
}

CarControls HeadlessPlayer::next(const Match& match)
{
    switch (kind) {
    case PlayerKind::Random: return random.next();
    case PlayerKind::Bot: return bot->decide(match);
    case PlayerKind::Newcomer: return newcomer.decide(match);
    case PlayerKind::Rusher: return rusher.decide();
    case PlayerKind::Idle: break;
    }
    return {};
}

MatchSettings headlessSettings(long long ticks, double minutes)
{
    MatchSettings settings;
    // A run of ticks plays a match whose clock never runs out in that time.
    settings.gameTimeMinutes =
        minutes > 0.0 ? minutes : static_cast<double>(ticks) / (60.0 * kTicksPerSecond) + 1.0;
    return settings;
}

MatchOutcome playHeadlessMatch(const HeadlessSetup& setup, uint64_t seed)
{
    const bool byClock = setup.minutes > 0.0;
    Match match(headlessSettings(setup.ticks, setup.minutes));
    HeadlessPlayer blue(setup.blue, 0, seed), red(setup.red, 1, seed);
    StillWatch watch;
    MatchOutcome outcome;
    long long sinceKickoff = -1; // ticks of play since the last kick-off ended
    while (byClock ? !match.isOver() : outcome.ticks < setup.ticks) {
        const CarControls blueControls = blue.next(match);
        const CarControls redControls = red.next(match);
        for (const MatchEvent& event : match.tick(blueControls, redControls)) {
            if (event.type == EventType::KickoffEnd) {
                ++outcome.kickoffs;
                sinceKickoff = 0;
            } else if (event.type == EventType::Goal && sinceKickoff >= 0 &&
                       sinceKickoff < static_cast<long long>(kQuickGoalSeconds * kTicksPerSecond)) {
                ++outcome.quickGoals[event.team == Team::Blue ? 0 : 1];
            }
        }
        if (sinceKickoff >= 0)
            ++sinceKickoff;
        watch.look(match);
        ++outcome.ticks;
    }
    outcome.hash = match.stateHash();
    outcome.blueGoals = match.state().blueScore;
    outcome.redGoals = match.state().redScore;
    for (int k = 0; k < 2; ++k)
        outcome.stuckSeconds[k] = watch.longestSeconds(k);
    return outcome;
}
