#pragma once

#include "sim/MatchEvent.h"

#include <cstdint>

class Match;
struct GameState;
class Scene;

// The signs over a match's picture that tell what is going on: the banner of a goal and the
// tags of a replay.

// The goal banner's words, as drawn (tests look for them).
constexpr const char* kGoalWord = "TOR!";
constexpr const char* kBlueTeamName = "Team Blau";
constexpr const char* kRedTeamName = "Team Rot";
constexpr const char* kReplayTag = "REPLAY";
constexpr const char* kReplayPausedTag = "PAUSED";

// How long the banner stands at the start of a kick-off after a goal, before the countdown's
// first number shows.
constexpr double kGoalBannerSeconds = 1.5;

// Whether a goal's banner stands now: the first 1.5 s of a kick-off that a goal started (every
// kick-off but the match's first), or of a goal replay in a match that has them.
bool goalBannerShown(const Match& match);
// The same for the rules' state `state` after `tick` ticks (online: the confirmed one).
bool goalBannerShown(const GameState& state, int64_t tick);

// "TOR!" in the scoring team's colour, the team's name below it, on a band across the middle of
// the window (over both views and the foam).
void drawGoalBanner(const Scene& scene, Team scorer);

// "REPLAY" in the window's upper right corner, and "PAUSED" below it while the replay is held.
void drawReplayTags(const Scene& scene, bool paused);
