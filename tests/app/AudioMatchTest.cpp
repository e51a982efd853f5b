#include "app/audio/Audio.h"
#include "app/loop/MatchFlow.h"
#include "tests/app/MatchFixture.h"
#include "tests/app/SoundRecording.h"

#include <chrono>
#include <iostream>

namespace {

// The real match with the game's sound, recorded by the wave back end. The recording runs
// on the wall clock, so the match does too: each frame's clock reading is the real time
// since the start, and ticks run when they would in the game.
class AudioMatchTest : public MatchTest {
protected:
    static void SetUpTestSuite() { useWaveRecording(); }

    void SetUp() override
    {
        sound = true; // the game's own sound: volume 0.8, not muted
        MatchTest::SetUp();
        ASSERT_NE(game->audio(), nullptr);
        ASSERT_TRUE(game->audio()->hasDevice());
        start = std::chrono::steady_clock::now();
        // When each tick with a countdown number or a goal ran, on the recording's clock.
        loop().tickListeners.push_back([this](const Match&, const TickControls&, const std::vector<MatchEvent>& events) {
            for (const MatchEvent& e : events) {
                if (e.type == EventType::Goal)
                    goalAt = elapsed();
                if (e.type == EventType::Countdown && e.index == 5 && firstBeepAt < 0.0)
                    firstBeepAt = elapsed();
            }
        });
    }

    double elapsed() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Real frames, as fast as they draw, until `seconds` of real time have passed.
    void playInRealTime(double seconds)
    {
        while (elapsed() < seconds)
            frameAt(elapsed());
    }

    // Real frames until `done`: on a busy machine the frames run the ticks late, and what a
    // check needs is the match's moment, not the wall clock's.
    template <typename Done>
    void playInRealTimeUntil(Done done)
    {
        const double limit = elapsed() + 60.0;
        while (!done() && elapsed() < limit)
            frameAt(elapsed());
    }

    std::chrono::steady_clock::time_point start;
    double firstBeepAt = -1.0, goalAt = -1.0;
};

TEST_F(AudioMatchTest, AScriptedMatchWithAGoalIsHeard)
{
    playInRealTimeUntil([&] { return !match->state().kickoffActive; }); // the kick-off: 5, 4, 3, 2, 1, 0
    ASSERT_FALSE(match->state().kickoffActive);
    const double driveFrom = elapsed();
    // Both drive in circles at their own ends (blue boosting), clear of the ball.
    heldKeys = {GLFW_KEY_W, GLFW_KEY_D, GLFW_KEY_LEFT_SHIFT, GLFW_KEY_UP, GLFW_KEY_LEFT};
    playInRealTime(driveFrom + 2.5);
    heldKeys.clear();
    const double driveTo = elapsed();
    playInRealTime(driveTo + 1.0); // the cars roll out

    // The ball into the red goal; the horn, then the crowd over the kick-off.
    Pose nearTheLine;
    nearTheLine.p = glm::vec3(3.0f, 5.0f, 123.0f);
    match->setBall({nearTheLine, glm::vec3(0.0f, 0.0f, 30.0f)});
    playInRealTimeUntil([&] { return goalAt >= 0.0; });
    playInRealTime(elapsed() + 2.0); // the horn and the crowd after it
    ASSERT_EQ(match->state().blueScore, 1);
    ASSERT_EQ(match->state().redScore, 0);

    game->keyboard().record(GLFW_KEY_M, GLFW_RELEASE);
    const double mutedAt = elapsed();
    playInRealTime(mutedAt + 1.0);
    game->keyboard().record(GLFW_KEY_M, GLFW_RELEASE);
    const double unmutedAt = elapsed();
    playInRealTime(unmutedAt + 0.6);

    // P pauses the match: its sound stops at once and goes on when the match does.
    game->keyboard().record(GLFW_KEY_P, GLFW_RELEASE);
    const double pausedAt = elapsed();
    playInRealTime(pausedAt + 1.0);
    game->keyboard().record(GLFW_KEY_P, GLFW_RELEASE);
    const double resumedAt = elapsed();
    playInRealTime(resumedAt + 0.6);
    closeGame(); // closes the device, which finishes the file

    const Recording recording = Recording::read();
    ASSERT_GT(recording.seconds(), resumedAt);
    // The first beep is the first sound: it ties the match's moments to the recording. (The
    // engines ease in from silence; the beep is far above them at once.)
    const double beepHeard = recording.firstAbove(0.05f);
    ASSERT_GE(beepHeard, 0.0);
    const double offset = beepHeard - firstBeepAt;

    const float driving = recording.rms(driveFrom + offset + 0.5, driveTo + offset);
    const double goal = goalAt + offset;
    const double hornPeak = recording.loudestAt(goal - 0.5, goal + 1.5, 0.05);
    const float loudest = recording.peak(0.0, recording.seconds());
    // The recording's clock may run a little behind the wall clock (its thread renders late on
    // a busy machine), so the silent stretches are checked 0.1 s inside their ends.
    const float whileMuted = recording.peak(mutedAt + offset + 0.1, unmutedAt + offset - 0.1);
    const float whilePaused = recording.peak(pausedAt + offset + 0.1, resumedAt + offset - 0.1);
    std::cout << "first beep at " << beepHeard << " s (tick at " << firstBeepAt << " s); rms while driving "
              << driving << "; goal at " << goal << " s, horn's loudest 50 ms centred " << (hornPeak - goal) * 1000.0
              << " ms after it; largest sample " << loudest << "; peak while muted " << whileMuted
              << ", while paused " << whilePaused << "\n";

    EXPECT_LT(std::abs(offset), 0.1); // the recording starts with the device, as the match does
    EXPECT_GT(driving, 0.03f);
    EXPECT_GT(hornPeak - goal, -0.1);
    EXPECT_LT(hornPeak - goal, 0.1);
    EXPECT_LT(loudest, 1.0f);
    EXPECT_EQ(whileMuted, 0.0f);
    EXPECT_GT(recording.rms(unmutedAt + offset + 0.1, unmutedAt + offset + 0.5), 0.005f);
    EXPECT_EQ(whilePaused, 0.0f);
    EXPECT_GT(recording.rms(resumedAt + offset + 0.1, resumedAt + offset + 0.5), 0.005f);
}

} // namespace
