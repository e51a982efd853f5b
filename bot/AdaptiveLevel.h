#pragma once

#include "bot/BotLevel.h"

#include <string>
#include <vector>

// The adaptive level's strength: 0 plays as easy, 0.5 as normal, 1 as hard, and in between
// the tuning lies between theirs. It starts at easy and rises with the player's lead: in the
// match so far and in the last matches played, whose goal differences (the player's goals
// minus the computer's) the game keeps with its settings.
constexpr int kAdaptiveKeptMatches = 5;
constexpr float kAdaptivePerMatchGoal = 0.08f; // strength per goal of lead in a kept match
constexpr float kAdaptivePerGoal = 0.15f;      // strength per goal of lead in this match

float adaptiveStrength(const std::vector<int>& history, int playerLead);
// The plain level nearest a strength, as the result screen names it.
BotLevel nearestLevel(float strength);

// The kept goal differences as the settings hold them: numbers separated by commas, the
// latest last ("" for none).
std::string adaptiveHistoryText(const std::vector<int>& history);
// False, leaving history as it was, for text that is not such a list (numbers beyond +-99
// included); only the last kAdaptiveKeptMatches are kept.
bool parseAdaptiveHistory(const std::string& text, std::vector<int>& history);
// Adds one match's goal difference, forgetting the oldest beyond kAdaptiveKeptMatches.
void rememberMatch(std::vector<int>& history, int playerLead);
