// Thirty minutes of simulated play on the real scene and physics with a controlled clock:
// both players hold random keys (fixed seed), the recovery keys come now and then, and a frame
// is drawn every 20 simulated seconds and one second into every kick-off (its foam in full). Whatever the players do, nothing may become NaN or
// leave the stadium, scores only rise, and neither memory nor the cost of a tick may grow.
#include "tests/app/MatchFixture.h"

#include "app/view/MatchRules.h"
#include "sim/GameState.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTicksPerSecond = 60;
constexpr int kSoakTicks = 30 * 60 * kTicksPerSecond; // 108000
constexpr int kWarmUpTicks = 2 * 60 * kTicksPerSecond; // memory is sampled from here on
constexpr int kDrawnFrameTicks = 20 * kTicksPerSecond; // a drawn frame costs as much as 5000 ticks
constexpr int kKickoffFrameTick = kTicksPerSecond;      // into a kick-off, when its foam is out
constexpr int kSampleTicks = 60 * kTicksPerSecond;     // memory samples once a simulated minute
constexpr int kKeyChangeTicks = 30;                    // new random keys every half second
constexpr double kHoldChance = 0.35;

// Stadium: walls at |x| = 75, goal backs at |z| = 137, ceiling at y = 150.
constexpr float kHalfWidth = 75.0f;
constexpr float kHalfLength = 137.0f + 2.0f; // a car's nose may poke into a goal's back
constexpr float kCeiling = 150.0f;

// Keys of the key callback, released once every `period` ticks at tick `offset` of it.
struct PeriodicKey {
    int key;
    int period;
    int offset;
};
constexpr PeriodicKey kPeriodicKeys[] = {
    // key              period (ticks)           offset
    {GLFW_KEY_B,        20 * kTicksPerSecond,  0},                        // ball back to the centre spot
    {GLFW_KEY_J,        40 * kTicksPerSecond,  1 * kTicksPerSecond},      // ...then shot towards the red goal
    {GLFW_KEY_N,        40 * kTicksPerSecond,  21 * kTicksPerSecond},     // ...or the blue one
    {GLFW_KEY_V,        15 * kTicksPerSecond,  5 * kTicksPerSecond},      // blue car upright
    {GLFW_KEY_KP_ENTER, 15 * kTicksPerSecond,  10 * kTicksPerSecond},     // red car upright
};

constexpr int kDrivingKeys[] = {
    GLFW_KEY_W,  GLFW_KEY_S,    GLFW_KEY_A,    GLFW_KEY_D,     GLFW_KEY_LEFT_SHIFT,    GLFW_KEY_H,
    GLFW_KEY_UP, GLFW_KEY_DOWN, GLFW_KEY_LEFT, GLFW_KEY_RIGHT, GLFW_KEY_RIGHT_CONTROL, GLFW_KEY_RIGHT_SHIFT,
};

long residentKiB()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long heapInUseKiB()
{
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

bool finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

double mean(const std::vector<double>& values, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += values[i];
    return sum / static_cast<double>(to - from);
}

// The median of the first and of the last `count` samples: the GL driver's heap swings by a
// few MiB from frame to frame, a leak climbs steadily.
long medianOf(std::vector<long> samples)
{
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

long growth(const std::vector<long>& samples, size_t count)
{
    std::vector<long> first(samples.begin(), samples.begin() + count);
    std::vector<long> last(samples.end() - count, samples.end());
    return medianOf(last) - medianOf(first);
}

class SoakTest : public MatchTest {
protected:
    // One tick at the next 1/60 s, as a frame of the game runs it, without drawing.
    double tick()
    {
        now += kTickSeconds;
        loop().lastTime = now;
        loop().tickAccumulator += 1.0;
        auto start = std::chrono::steady_clock::now();
        settle();
        EXPECT_EQ(loop().ticksThisFrame, 1);
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }

    // A whole frame that runs one tick and draws both views and the heads-up display.
    void drawnFrame()
    {
        loop().lastTime = now;
        frameAt(now + kTickSeconds);
    }

    // Every dynamic body finite and inside the stadium; prints the first offence.
    bool bodiesSound(int tickNumber)
    {
        const std::array<std::pair<const char*, BodyState>, 3> bodies = {
            {{"ball", match->ball()}, {"blue car", match->car(0)}, {"red car", match->car(1)}}};
        for (const auto& [name, body] : bodies) {
            const Pose pose = body.pose;
            const glm::vec3 velocity = body.linearVelocity;
            const glm::vec3 spin = body.angularVelocity;
            const bool sound = finite(pose.p) && finite(velocity) && finite(spin) &&
                               std::isfinite(glm::length(glm::vec4(pose.q.x, pose.q.y, pose.q.z, pose.q.w))) &&
                               std::abs(pose.p.x) <= kHalfWidth && std::abs(pose.p.z) <= kHalfLength &&
                               pose.p.y > 0.0f && pose.p.y < kCeiling;
            if (!sound) {
                ADD_FAILURE() << name << " at tick " << tickNumber << ": position (" << pose.p.x << ", " << pose.p.y
                              << ", " << pose.p.z << "), velocity (" << velocity.x << ", " << velocity.y << ", "
                              << velocity.z << "), spin (" << spin.x << ", " << spin.y << ", " << spin.z << ")";
                return false;
            }
        }
        return true;
    }
};

TEST_F(SoakTest, ThirtyMinutesOfRandomPlayStaySound)
{
    settings.gameTimeMinutes = 24 * 60.0; // the match must not end during the soak
    openGame();
    std::mt19937 random(20240611);
    std::bernoulli_distribution held(kHoldChance);

    std::vector<double> tickMicros;
    tickMicros.reserve(kSoakTicks);
    int goals = 0;
    int previousBlue = 0, previousRed = 0;
    std::vector<long> residentSamples, heapSamples;
    const auto wallStart = std::chrono::steady_clock::now();

    int drawnFrames = 0;
    int kickoffTicks = 0; // ticks of the kick-off under way, 0 in play
    for (int t = 1; t <= kSoakTicks; ++t) {
        if (t % kKeyChangeTicks == 1) {
            heldKeys.clear();
            for (int key : kDrivingKeys) {
                if (held(random))
                    heldKeys.insert(key);
            }
        }
        for (const PeriodicKey& periodic : kPeriodicKeys) {
            if (t % periodic.period == periodic.offset)
                game->keyboard().record(periodic.key, GLFW_RELEASE);
        }

        kickoffTicks = match->state().kickoffActive ? kickoffTicks + 1 : 0;
        if (t % kDrawnFrameTicks == 0 || kickoffTicks == kKickoffFrameTick) {
            drawnFrame();
            ++drawnFrames;
        } else {
            tickMicros.push_back(tick());
        }

        ASSERT_TRUE(bodiesSound(t));
        ASSERT_GE(match->state().blueScore, previousBlue) << "tick " << t;
        ASSERT_GE(match->state().redScore, previousRed) << "tick " << t;
        goals += (match->state().blueScore - previousBlue) + (match->state().redScore - previousRed);
        previousBlue = match->state().blueScore;
        previousRed = match->state().redScore;

        if (t >= kWarmUpTicks && t % kSampleTicks == 0) {
            residentSamples.push_back(residentKiB());
            heapSamples.push_back(heapInUseKiB());
        }
    }
    ASSERT_TRUE(running());
    ASSERT_FALSE(match->isOver());

    // Five samples at each end of the 29 taken after warm-up. The heap swings by up to 3 MiB
    // with the state of the foam's GL buffers (Mesa keeps them in the heap), but repeatably.
    const long residentGrowth = growth(residentSamples, 5);
    const long heapGrowth = growth(heapSamples, 5);
    const size_t tenth = tickMicros.size() / 10;
    const double firstTenth = mean(tickMicros, 0, tenth);
    const double lastTenth = mean(tickMicros, tickMicros.size() - tenth, tickMicros.size());
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("soak: %d ticks (%d drawn frames) in %.1f s; goals %d (blue %d, red %d)\n", kSoakTicks,
                drawnFrames, wallSeconds, goals, match->state().blueScore, match->state().redScore);
    std::printf("soak: resident %ld KiB after warm-up, %ld KiB at the end (growth %ld KiB); heap in use %ld KiB, "
                "growth %ld KiB\n",
                residentSamples.front(), residentSamples.back(), residentGrowth, heapSamples.front(), heapGrowth);
    std::printf("soak: tick %.1f us in the first tenth, %.1f us in the last, ratio %.2f\n", firstTenth, lastTenth,
                lastTenth / firstTenth);

    // A tick that leaked 100 bytes would add 8 MiB between the two ends (24 simulated minutes).
    EXPECT_LT(heapGrowth, 3 * 1024) << "KiB";
    EXPECT_LT(residentGrowth, 8 * 1024) << "KiB";
    // Timing is noisy on a shared machine: only a gross slow-down fails.
    EXPECT_LT(lastTenth / firstTenth, 5.0);
}

} // namespace
