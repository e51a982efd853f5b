/*
 * Turns the player's goal leads into the adaptive bot's strength, and stores the per-match leads
 * as a comma list for the settings. adaptiveStrength weighs the kept leads and this match's lead,
 * and nearestLevel sorts the result into a plain level. Parsing sends every number through
 * rememberMatch, so clamping and trimming apply to loaded history as well.
 */
#include "bot/AdaptiveLevel.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {
constexpr int kLargestLead = 99;
}

float adaptiveStrength(const std::vector<int>& history, int playerLead)
{
    int kept = 0;
    for (int lead : history)
        kept += lead;
    // Example: history {2, 1} and a lead of 1 give 0.08*3 + 0.15*1 = 0.39, which nearestLevel
    // calls Normal. A net deficit clamps to 0.
    const float strength = kAdaptivePerMatchGoal * static_cast<float>(kept) +
                           kAdaptivePerGoal * static_cast<float>(playerLead);
    return std::clamp(strength, 0.0f, 1.0f);
}

BotLevel nearestLevel(float strength)
{
    if (strength < 0.25f)
        return BotLevel::Easy;
    return strength < 0.75f ? BotLevel::Normal : BotLevel::Hard;
}

std::string adaptiveHistoryText(const std::vector<int>& history)
{
    std::string text;
    for (int lead : history)
        text += (text.empty() ? "" : ",") + std::to_string(lead);
    return text;
}

bool parseAdaptiveHistory(const std::string& text, std::vector<int>& history)
{
    std::vector<int> read;
    std::stringstream in(text);
    std::string item;
    // Empty text yields an empty history.
    while (!text.empty() && std::getline(in, item, ',')) {
        const size_t first = item.find_first_not_of(' ');
        const size_t last = item.find_last_not_of(' ');
        // An empty or all-space item, as in "1,,2", is rejected.
        if (first == std::string::npos)
            return false;
        const std::string number = item.substr(first, last - first + 1);
        const size_t digits = number[0] == '-' ? 1 : 0;
        // An optional minus followed by one or two digits only, so every value read lies within
        // -99..99.
        if (number.size() == digits || number.size() > digits + 2 ||
            number.find_first_not_of("0123456789", digits) != std::string::npos)
            return false;
        read.push_back(std::atoi(number.c_str()));
    }
    // getline yields no empty item after a trailing comma, so it is rejected here.
    if (!text.empty() && text.back() == ',')
        return false;
    // History changes only after every item has parsed.
    history.clear();
    for (int lead : read)
        rememberMatch(history, lead);
    return true;
}

void rememberMatch(std::vector<int>& history, int playerLead)
{
    history.push_back(std::clamp(playerLead, -kLargestLead, kLargestLead));
    if (static_cast<int>(history.size()) > kAdaptiveKeptMatches)
        history.erase(history.begin(), history.end() - kAdaptiveKeptMatches);
}
