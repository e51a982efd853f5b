#pragma once

#include <string>

// How well the computer plays: how late it sees and how well it aims (bot/BotTuning.h).
enum class BotLevel { Easy, Normal, Hard };

// "easy", "normal" or "hard"; false, leaving level as it was, for anything else.
bool parseBotLevel(const std::string& text, BotLevel& level);
