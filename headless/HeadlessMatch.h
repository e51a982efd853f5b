#pragma once

#include "bot/Bot.h"
#include "bot/Newcomer.h"
#include "bot/Rusher.h"
#include "headless/RandomPlayer.h"

#include <cstdint>
#include <memory>

// Who drives a car in a headless match.
enum class PlayerKind { Random, Idle, Bot, Newcomer, Rusher };

// "random", "idle", "bot", "newcomer" or "rusher"; false, leaving kind as it was, for anything else.
bool parsePlayerKind(const char* text, PlayerKind& kind);

struct PlayerSetup {
    PlayerKind kind = PlayerKind::Random;
    BotLevel level = BotLevel::Normal;
};

// One car's driver: a bot, a restless random player, a scripted newcomer or rusher, or nobody. Each car draws its own
// stream from the match's seed.
class HeadlessPlayer {
public:
    HeadlessPlayer(const PlayerSetup& setup, int car, uint64_t matchSeed);
    // This tick's controls; call once per tick, before the match's tick.
    CarControls next(const Match& match);

private:
    PlayerKind kind;
    RandomPlayer random;
    std::unique_ptr<Bot> bot;
    Newcomer newcomer;
    Rusher rusher;
};

// One headless match: either a whole match by the clock (minutes > 0: kick-offs, goals and the
// clock until it runs out) or a fixed number of ticks of a match whose clock never runs out.
struct HeadlessSetup {
    PlayerSetup blue, red;
    double minutes = 0.0;
    long long ticks = 0;
};

struct MatchOutcome {
    uint64_t hash = 0;
    int blueGoals = 0;
    int redGoals = 0;
    long long ticks = 0;
    // The longest time each car stood still (slower than kStillSpeed) outside a kick-off.
    double stuckSeconds[2] = {0.0, 0.0};
    int kickoffs = 0;              // kick-offs played out (the countdown ended)
    int quickGoals[2] = {0, 0};    // goals each side scored within kQuickGoalSeconds of play after one
};

// A goal this soon after a kick-off's countdown ends counts as scored from the kick-off.
constexpr double kQuickGoalSeconds = 10.0;

// A car moving slower than this, away from a kick-off, counts as standing still.
constexpr float kStillSpeed = 5.0f; // units/s

// A whole match of `minutes` by its clock, or (minutes 0) one whose clock outlasts `ticks`.
MatchSettings headlessSettings(long long ticks, double minutes);

// Plays one match; each car's player draws its randomness from the match's seed.
MatchOutcome playHeadlessMatch(const HeadlessSetup& setup, uint64_t seed);
