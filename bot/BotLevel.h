#pragma once

#include <string>

// How well the computer plays. Easy, normal and hard differ in how late the bot sees and how
// well it aims (bot/BotTuning.h); adaptive moves between easy and hard by how the player fares
// (bot/AdaptiveLevel.h); learned drives by a trained network (bot/LearnedPolicy.h).
enum class BotLevel { Easy, Normal, Hard, Adaptive, Learned };

// "easy", "normal", "hard", "adaptive" or "learned"; false, leaving level as it was, for
// anything else.
bool parseBotLevel(const std::string& text, BotLevel& level);
// The level's word, as parseBotLevel reads it.
const char* botLevelName(BotLevel level);
