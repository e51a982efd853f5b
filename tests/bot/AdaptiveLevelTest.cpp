#include "bot/AdaptiveLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(AdaptiveLevelTest, StartsAtEasyAndFollowsThePlayersLead)
{
    EXPECT_EQ(adaptiveStrength({}, 0), 0.0f);           // a new player meets easy
    EXPECT_EQ(adaptiveStrength({-3, -2}, 0), 0.0f);     // one who keeps losing stays there
    EXPECT_EQ(adaptiveStrength({}, -4), 0.0f);
    EXPECT_GT(adaptiveStrength({}, 2), adaptiveStrength({}, 1)); // a lead in this match raises it
    EXPECT_GT(adaptiveStrength({2, 3}, 0), adaptiveStrength({1}, 0)); // and one kept from the last matches
    EXPECT_EQ(adaptiveStrength({9, 9, 9, 9, 9}, 5), 1.0f); // at most hard
    EXPECT_EQ(nearestLevel(0.0f), BotLevel::Easy);
    EXPECT_EQ(nearestLevel(0.5f), BotLevel::Normal);
    EXPECT_EQ(nearestLevel(1.0f), BotLevel::Hard);
}

TEST(AdaptiveLevelTest, HistoryReadsAndWritesAsTheSettingsKeepIt)
{
    const struct {
        const char* text;
        bool ok;
        std::vector<int> history;
    } cases[] = {
        // text                 ok     kept
        {"", true, {}},
        {"3", true, {3}},
        {"-2, 4,0", true, {-2, 4, 0}},
        {"1,2,3,4,5,6,7", true, {3, 4, 5, 6, 7}}, // the last five only
        {"1,,2", false, {9}},
        {"1,", false, {9}},
        {"one", false, {9}},
        {"100", false, {9}},  // no match ends 100 goals apart
        {"-", false, {9}},
    };
    for (const auto& c : cases) {
        std::vector<int> history{9};
        EXPECT_EQ(parseAdaptiveHistory(c.text, history), c.ok) << c.text;
        EXPECT_EQ(history, c.history) << c.text;
    }
    std::vector<int> history;
    for (int lead : {1, -2, 3, 0, 5, 6})
        rememberMatch(history, lead);
    EXPECT_EQ(adaptiveHistoryText(history), "-2,3,0,5,6");
    std::vector<int> back;
    ASSERT_TRUE(parseAdaptiveHistory(adaptiveHistoryText(history), back));
    EXPECT_EQ(back, history);
}

}
