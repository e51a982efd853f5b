/*
 * Tests LearnedPolicy on a hand-written one-layer text: it is parsed, evaluated as tanh of
 * weighted sums, and its boost and jump outputs are read as pressed when above zero. Every
 * malformed text must be refused with a non-empty error. A missing file must name its path in the
 * error, and the shipped policy must load.
 */
#include "bot/LearnedPolicy.h"

#include "bot/ObservationRow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// One layer from the first two inputs to the four outputs: throttle follows input 0, steering
// input 1, boost their sum, jump their difference; all through tanh.
const std::string kSmall = "ovu-policy 1\n"
                           "# notes are skipped\n"
                           "layer 2 4\n"
                           "1 0\n0 1\n1 1\n1 -1\n"
                           "0 0 0 -0.5\n";

TEST(LearnedPolicyTest, EvaluatesTanhOfItsLayersAndReadsButtonsAboveZero)
{
    std::string error;
    const auto policy = LearnedPolicy::parse(kSmall, error);
    ASSERT_TRUE(policy) << error;
    EXPECT_EQ(policy->inputs(), 2);
    // Elements past the first two are zero, and the two-input layer reads only those two.
    float row[kObservationSize] = {0.5f, -0.25f};
    float out[4];
    policy->evaluate(row, out);
    EXPECT_FLOAT_EQ(out[0], std::tanh(0.5f));
    EXPECT_FLOAT_EQ(out[1], std::tanh(-0.25f));
    EXPECT_FLOAT_EQ(out[2], std::tanh(0.25f));
    // The jump row's weights 1 and -1 give 0.5 + 0.25 = 0.75, plus its bias of -0.5.
    EXPECT_FLOAT_EQ(out[3], std::tanh(0.75f - 0.5f));
    const CarControls controls = policy->controls(row);
    EXPECT_TRUE(controls.boost);
    EXPECT_TRUE(controls.jump);
    row[0] = 0.1f; // jump's sum 0.35 - 0.5 falls below 0
    EXPECT_FALSE(policy->controls(row).jump);
}

TEST(LearnedPolicyTest, RefusesWhatIsNotAPolicyFile)
{
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"", "empty"},
        {"ovu-policy 2\nlayer 2 4\n", "another version"},
        {"ovu-policy 1\n", "no layer"},
        {"ovu-policy 1\nlayer 2 4\n1 0 0 1 1 1 1 -1\n0 0 0\n", "a bias missing"},
        {"ovu-policy 1\nlayer 2 4\n1 0 0 1 1 1 1 -1\n0 0 0 nan\n", "a number not finite"},
        {"ovu-policy 1\nlayer 2 4\n1 0 0 1 1 1 1 -1\n0 0 0 0x\n", "a number with a tail"},
        {"ovu-policy 1\nlayer 2 3\n1 0 0 1 1 1\n0 0 0\n", "three outputs"},
        {"ovu-policy 1\nlayer 60 4\n", "more inputs than the observation has"},
        {"ovu-policy 1\nlayer 2 1\n1 1\n0\nlayer 2 4\n1 1 1 1 1 1 1 1\n0 0 0 0\n", "sizes that do not chain"},
        {"ovu-policy 1\nlayer 2 100000\n", "a layer too wide to allocate"},
        {kSmall + "extra\n", "something after the last layer"},
    };
    // Each case must both fail and leave a message, so a refusal without a reason also fails the
    // test.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(LearnedPolicy::parse(c.text, error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
    }
}

TEST(LearnedPolicyTest, ShippedFileLoadsAndReadsTheObservationRow)
{
    std::string error;
    const auto missing = LearnedPolicy::load("no/such/policy.txt", error);
    EXPECT_FALSE(missing);
    // The error must quote the path that could not be opened.
    EXPECT_NE(error.find("no/such/policy.txt"), std::string::npos);
    const auto shipped = LearnedPolicy::shipped();
    ASSERT_TRUE(shipped) << "assets/learned-bot.txt is shipped with the game";
    // The shipped policy may read fewer inputs than the row holds, never more.
    EXPECT_LE(shipped->inputs(), static_cast<int>(kObservationSize));
}

}
