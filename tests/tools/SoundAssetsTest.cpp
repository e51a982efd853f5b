#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A generated sound as the game loads it.
struct Sound {
    std::vector<float> samples;
    int rate = 0;
    int channels = 0;

    explicit Sound(const std::string& name)
    {
        SF_INFO info{};
        SNDFILE* file = sf_open(("assets/sounds/" + name).c_str(), SFM_READ, &info);
        if (!file)
            return;
        rate = info.samplerate;
        channels = info.channels;
        samples.resize(static_cast<size_t>(info.frames * info.channels));
        samples.resize(static_cast<size_t>(sf_readf_float(file, samples.data(), info.frames) * info.channels));
        sf_close(file);
    }
    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
    float peak() const
    {
        float p = 0.0f;
        for (float x : samples)
            p = std::max(p, std::fabs(x));
        return p;
    }
    float rms(size_t from, size_t to) const
    {
        double sum = 0.0;
        for (size_t i = from; i < to; ++i)
            sum += double(samples[i]) * samples[i];
        return static_cast<float>(std::sqrt(sum / double(to - from)));
    }
    // Sign changes per second: twice the frequency of a plain tone.
    double crossingsPerSecond(size_t from, size_t to) const
    {
        int changes = 0;
        for (size_t i = from + 1; i < to; ++i)
            changes += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f);
        return changes * double(rate) / double(to - from);
    }
    float meanStep() const
    {
        double sum = 0.0;
        for (size_t i = 1; i < samples.size(); ++i)
            sum += std::fabs(samples[i] - samples[i - 1]);
        return static_cast<float>(sum / double(samples.size() - 1));
    }
};

struct SoundCase {
    const char* name;
    double minSeconds, maxSeconds;
    bool loops;
};

// file           length (s)    loops
const SoundCase kSounds[] = {
    {"engine.wav",  1.0, 1.0,   true},
    {"boost.wav",   1.0, 1.0,   true},
    {"jump.wav",    0.2, 1.0,   false},
    {"ballhit.wav", 0.2, 1.0,   false},
    {"wallhit.wav", 0.2, 1.0,   false},
    {"goal.wav",    3.0, 5.0,   false}, // the horn, then the crowd over the kick-off
    {"beep.wav",    0.1, 0.5,   false},
    {"beepgo.wav",  0.3, 1.0,   false},
    {"pickup.wav",  0.3, 1.5,   false},
};

// Small mono files, loud enough, never at full scale; loops join without a click, one-shots
// start and end in silence.
TEST(SoundAssets, EverySoundIsAShortCleanMonoFile)
{
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.name);
        const Sound sound(c.name);
        ASSERT_EQ(sound.channels, 1);
        EXPECT_EQ(sound.rate, 22050);
        EXPECT_GE(sound.seconds(), c.minSeconds);
        EXPECT_LE(sound.seconds(), c.maxSeconds);
        EXPECT_GT(sound.peak(), 0.5f);
        EXPECT_LT(sound.peak(), 0.95f);
        const float first = sound.samples.front(), last = sound.samples.back();
        if (c.loops) {
            // Across the seam the wave moves no more than it does between neighbours elsewhere.
            EXPECT_LT(std::fabs(first - last), 3.0f * sound.meanStep());
            EXPECT_GT(sound.rms(0, sound.samples.size()), 0.1f); // a loop sounds all through
        } else {
            EXPECT_LT(std::fabs(first), 0.01f);
            EXPECT_LT(std::fabs(last), 0.01f);
        }
    }
}

TEST(SoundAssets, TheZeroBeepIsHigherThanTheCountdownBeeps)
{
    const Sound beep("beep.wav"), go("beepgo.wav");
    // Over the first tenth of a second, where both tones are steady.
    const double ratio = go.crossingsPerSecond(0, size_t(go.rate / 10)) / beep.crossingsPerSecond(0, size_t(beep.rate / 10));
    EXPECT_NEAR(ratio, 2.0, 0.2); // an octave up
}

// The horn is the loudest moment of the goal: within its first tenth of a second.
TEST(SoundAssets, TheGoalHornBlastsAtOnce)
{
    const Sound goal("goal.wav");
    const size_t window = static_cast<size_t>(goal.rate / 20); // 50 ms
    size_t loudest = 0;
    float level = 0.0f;
    for (size_t at = 0; at + window <= goal.samples.size(); at += window / 10) {
        const float l = goal.rms(at, at + window);
        if (l > level) {
            level = l;
            loudest = at;
        }
    }
    EXPECT_LT(double(loudest + window / 2) / goal.rate, 0.1);
    // The crowd carries on after the horn: still well audible two seconds in.
    EXPECT_GT(goal.rms(2 * goal.rate, 2 * goal.rate + window), 0.2f * level);
}

} // namespace
