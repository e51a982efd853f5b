#include "app/audio/Audio.h"
#include "app/settings/GameSettings.h"
#include "app/audio/SoundBank.h"
#include "app/audio/VoicePool.h"
#include "app/settings/SettingsReader.h"
#include "sim/Match.h"
#include "tests/app/SoundRecording.h"
#include "tests/support/TempDir.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

namespace fs = std::filesystem;

namespace {

// A copy of the game's sounds that a test may break.
class SoundFolder {
public:
    SoundFolder()
    {
        fs::create_directories(path());
        for (const auto& entry : fs::directory_iterator("assets/sounds"))
            fs::copy_file(entry.path(), path() + "/" + entry.path().filename().string());
    }
    std::string path() const { return dir.path() + "/sounds"; }
    std::string file(const std::string& name) const { return path() + "/" + name; }
    void remove(const std::string& name) const { fs::remove(file(name)); }
    void write(const std::string& name, const std::string& bytes) const { std::ofstream(file(name)) << bytes; }
    void cut(const std::string& name, uintmax_t bytes) const { fs::resize_file(file(name), bytes); }

private:
    TempDir dir;
};

MatchEvent cueEvent(EventType type, int index = -1)
{
    MatchEvent e;
    e.type = type;
    e.index = index;
    return e;
}

MatchEvent hitEvent(EventType type, Surface surface, float impulse, int car = -1)
{
    MatchEvent e;
    e.type = type;
    e.surface = surface;
    e.impulse = impulse;
    e.car = car;
    return e;
}

// Sound is recorded on the wall clock, so the tests feed their ticks on it too, in seconds
// since startClock(). The recording starts when the device opens, a little before that: its
// times are tied to the test's by the first sound heard, or, where the test is about silence
// before a sound, by its end (when the device closed, at closeClock()).
class AudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { useWaveRecording(); }

    void startClock() { start = std::chrono::steady_clock::now(); }
    double elapsed() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
    void closeClock() { closedAt = elapsed(); }
    // The recording's time of the test's second 0.
    static double fromFirstSound(const Recording& recording, double firstSoundAt)
    {
        return recording.firstAbove(0.0f) - firstSoundAt;
    }
    double fromEnd(const Recording& recording) const { return recording.seconds() - closedAt; }
    void waitUntil(double seconds)
    {
        std::this_thread::sleep_until(start + std::chrono::duration<double>(seconds));
    }
    void tickAt(Audio& audio, double seconds, const std::vector<MatchEvent>& events, TickControls controls = {})
    {
        waitUntil(seconds);
        audio.onTick(match, controls, events);
    }
    // Ticks at 60 per second over [from, to), each with `events`.
    void ticksOver(Audio& audio, double from, double to, const std::vector<MatchEvent>& events, TickControls controls)
    {
        for (double t = from; t < to; t += 1.0 / 60.0)
            tickAt(audio, t, events, controls);
    }

    Match match; // at its kick-off spots, at rest; only read by the sound
    // The sound's own clock, in seconds: the same wall clock.
    std::function<double()> wallClock = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    std::chrono::steady_clock::time_point start;
    double closedAt = 0.0;
};

TEST_F(AudioTest, MissingOrBrokenFilesAreNamedOnceEachAndStaySilent)
{
    SoundFolder sounds;
    sounds.remove("engine.wav");                   // missing
    sounds.write("boost.wav", "not a sound file"); // not a format anybody reads
    sounds.cut("goal.wav", 30);                    // cut inside its header
    sounds.write("pickup.wav", "");                // empty
    testing::internal::CaptureStdout();
    {
        Audio audio(wallClock, 0.8f, false, sounds.path());
        startClock();
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 4) << output;
        for (const char* name : {"engine.wav", "boost.wav", "goal.wav", "pickup.wav"}) {
            const std::regex line("(^|\n)Audio: cannot load '" + sounds.file(name) +
                                  "' \\([^\n]+\\), that sound stays silent\n");
            EXPECT_TRUE(std::regex_search(output, line)) << name << " in:\n" << output;
        }
        ASSERT_TRUE(audio.hasDevice());
        tickAt(audio, 0.2, {cueEvent(EventType::Goal)});
        tickAt(audio, 0.5, {cueEvent(EventType::Pickup, 2)}, TickControls{{1.0f, 0.0f, true}, {}});
        tickAt(audio, 0.9, {cueEvent(EventType::Countdown, 3)}); // its file is whole
        waitUntil(1.3);
    }
    closeClock();
    const Recording recording = Recording::read();
    ASSERT_GT(recording.seconds(), 1.2);
    // Nothing (no horn, chime, engine or boost) until the beep; then the beep.
    const double beep = recording.firstAbove(0.0f) - fromEnd(recording);
    EXPECT_GT(beep, 0.8);
    EXPECT_LT(beep, 1.0);
    EXPECT_GT(recording.peak(recording.firstAbove(0.0f), recording.firstAbove(0.0f) + 0.2), 0.1f);
}

TEST_F(AudioTest, HitsAreAsLoudAsTheirImpact)
{
    SoundFolder sounds; // without the engines, so that only the hits are heard
    sounds.remove("engine.wav");
    sounds.remove("boost.wav");
    struct Case {
        MatchEvent hit;
        const char* what;
    };
    // event                                                           what it is
    const Case cases[] = {
        {hitEvent(EventType::BallTouch, Surface::Car, 3.0f, 0), "a tap on the ball"},
        {hitEvent(EventType::BallTouch, Surface::Car, 60.0f, 1), "a shot"},
        {hitEvent(EventType::CarHit, Surface::Floor, 1440.0f * 1.0f, 0), "a car settling (1 unit/s)"},
        {hitEvent(EventType::CarHit, Surface::Wall, 1440.0f * 30.0f, 1), "a car crashing into the wall"},
        {hitEvent(EventType::BallHit, Surface::Wall, 4.0f), "the ball grazing the wall"},
    };
    testing::internal::CaptureStdout();
    {
        Audio audio(wallClock, 0.8f, false, sounds.path());
        testing::internal::GetCapturedStdout();
        startClock();
        for (size_t k = 0; k < std::size(cases); ++k)
            tickAt(audio, 0.3 + 0.8 * k, {cases[k].hit});
        waitUntil(0.3 + 0.8 * std::size(cases));
    }
    const Recording recording = Recording::read();
    const double zero = fromFirstSound(recording, 0.3); // the tap
    float peak[std::size(cases)];
    for (size_t k = 0; k < std::size(cases); ++k) {
        peak[k] = recording.peak(zero + 0.25 + 0.8 * k, zero + 0.95 + 0.8 * k);
        std::cout << cases[k].what << ": peak " << peak[k] << "\n";
    }
    EXPECT_GT(peak[0], 0.005f);
    EXPECT_GT(peak[1], 3.0f * peak[0]); // quiet taps, loud shots: 10 dB and more apart
    EXPECT_EQ(peak[2], 0.0f);           // too slow to hear
    EXPECT_GT(peak[3], 3.0f * peak[4]);
    EXPECT_GT(peak[4], 0.005f);
}

TEST_F(AudioTest, HitVoicesAreLimitedAndTheQuietestGivesWay)
{
    Audio audio(wallClock, 0.8f, false);
    SoundBank bank("assets/sounds");
    VoicePool voices(5, 3);
    const ALuint goal = bank.buffer(SoundId::Goal); // long enough to sound through the test
    const float seconds = bank.seconds(SoundId::Goal);
    EXPECT_TRUE(voices.play(goal, seconds, 0.5f, 1.0f, VoiceKind::Hit));
    EXPECT_TRUE(voices.play(goal, seconds, 0.4f, 1.0f, VoiceKind::Hit));
    EXPECT_TRUE(voices.play(goal, seconds, 0.6f, 1.0f, VoiceKind::Hit));
    EXPECT_FALSE(voices.play(goal, seconds, 0.2f, 1.0f, VoiceKind::Hit)); // quieter than all three
    EXPECT_TRUE(voices.play(goal, seconds, 0.9f, 1.0f, VoiceKind::Hit));  // takes the 0.4 one's voice
    EXPECT_EQ(voices.sounding(VoiceKind::Hit), 3);
    // Cues always get a voice: the two free ones, then the quietest of all.
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(voices.play(goal, seconds, 1.0f, 1.0f, VoiceKind::Cue));
    EXPECT_EQ(voices.sounding(), 5);
    EXPECT_EQ(voices.sounding(VoiceKind::Cue), 3);
    EXPECT_FALSE(voices.play(0, seconds, 1.0f, 1.0f, VoiceKind::Cue)); // a silent sound takes none
}

TEST_F(AudioTest, EnginesFollowSpeedAndThrottleAndRoarWhenBoosting)
{
    {
        Audio audio(wallClock, 0.8f, false);
        startClock();
        MatchEvent boost = cueEvent(EventType::Boost);
        boost.car = 0;
        ticksOver(audio, 0.0, 1.5, {}, {});          // both idle
        BodyState car = match.car(0);
        car.linearVelocity = {0.0f, 0.0f, 55.0f};
        match.setCar(0, car);
        ticksOver(audio, 1.5, 3.0, {}, {{1.0f}, {}}); // blue drives on
        ticksOver(audio, 3.0, 4.5, {boost}, {{1.0f, 0.0f, true}, {}});
        waitUntil(4.6);
    }
    const Recording recording = Recording::read();
    const double t = fromFirstSound(recording, 0.0); // the engines start idling at once
    // The last second of each stretch, when the engines have settled.
    const float idle = recording.rms(t + 0.5, t + 1.5), driving = recording.rms(t + 2.0, t + 3.0);
    const float boosting = recording.rms(t + 3.5, t + 4.5);
    const float idlePitch = recording.brightness(t + 0.5, t + 1.5), drivingPitch = recording.brightness(t + 2.0, t + 3.0);
    std::cout << "rms idle " << idle << ", driving " << driving << ", boosting " << boosting << "; brightness idle "
              << idlePitch << ", driving " << drivingPitch << "\n";
    EXPECT_GT(idle, 0.01f);
    EXPECT_GT(driving, 1.4f * idle);
    EXPECT_GT(drivingPitch, 1.5f * idlePitch);
    EXPECT_GT(boosting, 1.2f * driving);
    EXPECT_LT(recording.peak(0.0, recording.seconds()), 1.0f);
}

// The M key's way to toggleMute is heard in AudioMatchTest.
TEST_F(AudioTest, StartsMutedWhenAskedAndMuteToggles)
{
    {
        Audio audio(wallClock, 0.8f, true);
        startClock();
        auto beepAt = [&](double t) { tickAt(audio, t, {cueEvent(EventType::Countdown, 2)}); };
        beepAt(0.2); // muted
        waitUntil(0.6);
        audio.toggleMute();
        EXPECT_FALSE(audio.muted());
        beepAt(0.8); // heard, with the idling engines
        waitUntil(1.3);
        audio.toggleMute();
        EXPECT_TRUE(audio.muted());
        beepAt(1.4);
        waitUntil(1.9);
    }
    closeClock();
    const Recording recording = Recording::read();
    const double t = fromEnd(recording);
    EXPECT_EQ(recording.peak(0.0, t + 0.55), 0.0f);
    EXPECT_GT(recording.peak(t + 0.75, t + 1.25), 0.1f);
    EXPECT_EQ(recording.peak(t + 1.35, t + 1.85), 0.0f);
}

TEST(AudioSettings, VolumeAndMutedAreRead)
{
    struct Case {
        const char* lines;
        float volume;
        bool muted;
    };
    const Case cases[] = {
        // [audio] lines                 volume  muted
        {"",                             0.8f,   false}, // the defaults
        {"volume = 0.3\nmuted = true",   0.3f,   true},
        {"volume = 1.5\nmuted = yes",    0.8f,   true},  // out of range: the default
        {"volume = -0.2",                0.8f,   false},
        {"volume = nan\nmuted = maybe",  0.8f,   false}, // unusable: the defaults
        {"volume = loud",                0.8f,   false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const SettingsReader reader(dir.write("settings.ini", std::string("[audio]\n") + c.lines + "\n"));
        const GameSettings settings = readGameSettings(reader);
        EXPECT_FLOAT_EQ(settings.volume, c.volume) << c.lines;
        EXPECT_EQ(settings.muted, c.muted) << c.lines;
    }
}

} // namespace
