#include "app/settings/DataPaths.h"
#include "app/replays/ReplayPlayer.h"
#include "app/replays/ReplayRecorder.h"
#include "app/screens/MatchScreen.h"
#include "app/view/BroadcastCamera.h"
#include "app/view/MatchSigns.h"
#include "sim/ReplayFile.h"
#include "tests/app/MatchFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

constexpr int64_t kPlay = kKickoffTicks;   // the first tick of play
constexpr int64_t kCompared = kPlay + 162; // the tick whose pictures are compared

// A short match played with keys through the game's own loop and recorded, then watched.
// Frames are timed half a tick off the tick boundaries, so each runs exactly the ticks asked.
class ReplayViewTest : public MatchTest {
protected:
    ReplayViewTest() { settings.gameTimeMinutes = 0.2; }

    // Frames of `perFrame` ticks (at most 15) until the match is at `tick`; `frame` runs one.
    template <typename Frame>
    void framesUntil(int64_t tick, int perFrame, Frame&& frame)
    {
        while (match->ticks() < tick) {
            const int64_t n = std::min<int64_t>(perFrame, tick - match->ticks());
            const double fraction = loop().tickAccumulator - std::floor(loop().tickAccumulator);
            now = loop().lastTime + (static_cast<double>(n) + 0.5 - fraction) * kTickSeconds;
            const int64_t before = match->ticks();
            frame();
            ASSERT_EQ(match->ticks(), before + n);
        }
    }
    void playToTick(int64_t tick, int perFrame)
    {
        framesUntil(tick, perFrame, [&] { frameAt(now); });
    }

    // The finished picture of one more frame (no tick) before it is presented.
    std::vector<uint8_t> picture(const std::function<void()>& render)
    {
        render();
        std::vector<uint8_t> pixels(static_cast<size_t>(settings.width) * settings.height * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, settings.width, settings.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        present();
        return pixels;
    }

    // A key released, as the window reports it; it acts in the next frame (settle() runs one
    // without a tick or a picture).
    void release(int key) { game->keyboard().record(key, GLFW_RELEASE); }

    TempDir dir;
};

// The loop's ticks without a view: its control source, the match, its listeners.
void runTicksWithoutView(Match& match, LoopState& loop, int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        const TickControls controls = loop.controls(match, TickControls{});
        const std::vector<MatchEvent>& events = match.tick(controls.blue, controls.red);
        for (const TickListener& listener : loop.tickListeners)
            listener(match, controls, events);
    }
}

size_t differentBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i];
    return n;
}

// The replay's tags stand in the window's upper right corner: its top 15 % and right 25 %.
bool inTagCorner(size_t pixel, int width, int height)
{
    const int x = static_cast<int>(pixel % width), y = static_cast<int>(pixel / width);
    return x >= width * 3 / 4 && y >= height * 85 / 100;
}

// The timeline, its time and the controls' line take the bottom 18 % of the window.
bool inControlsStrip(size_t pixel, int width, int height)
{
    return static_cast<int>(pixel / width) < height * 18 / 100;
}

// Bytes that differ outside the tag corner and the controls' strip.
size_t differentBytesOutsideTags(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, int height)
{
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        n += a[i] != b[i] && !inTagCorner(i / 4, width, height) && !inControlsStrip(i / 4, width, height);
    return n;
}

// Pixels of the tags' gold lettering in the tag corner.
int tagLetterPixels(const std::vector<uint8_t>& picture, int width, int height)
{
    int n = 0;
    for (size_t p = 0; p * 4 + 3 < picture.size(); ++p) {
        const uint8_t* c = &picture[p * 4];
        n += inTagCorner(p, width, height) && c[0] > 200 && c[1] > 140 && c[1] < 220 && c[2] < 120;
    }
    return n;
}

} // namespace

TEST_F(ReplayViewTest, TheReplayShowsTheLiveGamesPictureAtTheSameTick)
{
    // The frame rate is counted in wall-clock frames, which differ between the two runs.
    const std::string path = dir.path() + "/last-match.ovureplay";
    GameOptions recording;
    recording.replayFile = path;
    openGame(std::move(recording));
    game->switches().fpsVisible = false;

    // Live: the kick-off in big frames, then both players drive in frames of 1 to 7 ticks,
    // with boost, a jump and the command keys.
    playToTick(kPlay, 15);
    heldKeys = {GLFW_KEY_W, GLFW_KEY_D, GLFW_KEY_UP};
    playToTick(kPlay + 12, 1);
    release(GLFW_KEY_J);
    heldKeys.insert(GLFW_KEY_LEFT_SHIFT);
    playToTick(kPlay + 60, 7);
    heldKeys.insert(GLFW_KEY_H);
    heldKeys.erase(GLFW_KEY_LEFT_SHIFT);
    playToTick(kPlay + 66, 2);
    heldKeys = {GLFW_KEY_S, GLFW_KEY_A, GLFW_KEY_UP, GLFW_KEY_RIGHT, GLFW_KEY_RIGHT_CONTROL};
    release(GLFW_KEY_KP_ENTER);
    playToTick(kCompared, 5);
    ASSERT_FALSE(match->state().kickoffActive) << "the picture compared has no foam, which follows frame times";
    const std::vector<uint8_t> live = picture([&] { renderAt(now); });
    const uint64_t liveHash = match->stateHash();
    playToTick(kCompared + 60, 4);
    ASSERT_TRUE(game->recorder().write(*match));
    const int64_t recordedTicks = match->ticks();

    Replay replay;
    std::string error;
    ASSERT_TRUE(readReplayFile(path, replay, error)) << error;
    EXPECT_EQ(replay.ticks(), recordedTicks);
    EXPECT_TRUE(verifyReplay(replay).ok);

    // Watched: held keys drive nothing; P pauses (the picture, foam and all, stands still) and
    // resumes; Space is blue's camera key still; the frames are other sizes than live. (A jump
    // comes after the pictures compared: the bottles' spin and the wheels' turn are the view's,
    // counted tick by tick, and a jump skips them.)
    GameOptions watching;
    watching.replay = std::make_unique<ReplayPlayer>(std::move(replay), path);
    heldKeys.clear();
    openGame(std::move(watching));
    game->switches().fpsVisible = false;
    const ReplayPlayer& player = *game->replay();
    heldKeys = {GLFW_KEY_W, GLFW_KEY_A, GLFW_KEY_LEFT_SHIFT};
    auto watchFrame = [&] { frameAt(now); };
    framesUntil(150, 4, watchFrame);
    tap(GLFW_KEY_P);
    settle();
    EXPECT_TRUE(player.isPaused());
    release(GLFW_KEY_SPACE);
    settle();
    EXPECT_FALSE(game->switches().cameraMode[0]) << "Space did not switch blue's camera while watching";
    release(GLFW_KEY_SPACE);
    settle();
    ASSERT_TRUE(game->switches().cameraMode[0]);
    const std::vector<uint8_t> paused = picture([&] { renderAt(now); });
    now += 1.0;
    EXPECT_EQ(differentBytes(picture([&] { renderAt(now); }), paused), 0u);
    EXPECT_EQ(match->ticks(), 150);
    const int pausedTags = tagLetterPixels(paused, settings.width, settings.height);

    tap(GLFW_KEY_P);
    settle();
    EXPECT_FALSE(player.isPaused());
    framesUntil(kCompared - 3, 3, watchFrame);
    const std::vector<uint8_t> early = picture([&] { renderAt(now); });
    framesUntil(kCompared, 3, watchFrame);
    const std::vector<uint8_t> watched = picture([&] { renderAt(now); });
    EXPECT_EQ(match->stateHash(), liveHash);
    // The same picture but for the "REPLAY" tag, and "PAUSED" below it while Space holds it.
    EXPECT_EQ(differentBytesOutsideTags(watched, live, settings.width, settings.height), 0u)
        << "the replay's picture at tick " << kCompared;
    EXPECT_LT(tagLetterPixels(live, settings.width, settings.height), 20) << "a tag in the live game";
    const int playingTags = tagLetterPixels(watched, settings.width, settings.height);
    EXPECT_GT(playingTags, 100) << "no REPLAY tag";
    EXPECT_GT(pausedTags, playingTags * 3 / 2) << "no PAUSED tag while paused";
    EXPECT_GT(differentBytes(early, live), 10000u) << "three ticks earlier the picture is another";

    // Paused, Left jumps 5 s back and Right 5 s ahead again, to the same state.
    tap(GLFW_KEY_P);
    tap(GLFW_KEY_LEFT);
    now += 0.5;
    watchFrame();
    EXPECT_EQ(match->ticks(), kCompared - ReplayPlayer::kSeekTicks);
    tap(GLFW_KEY_RIGHT);
    now += 0.5;
    watchFrame();
    EXPECT_EQ(match->ticks(), kCompared) << "still paused after the jumps";
    EXPECT_EQ(match->stateHash(), liveHash);
    tap(GLFW_KEY_P);
    settle();

    // A frame that owes more ticks than the replay has left runs only those; then the replay
    // holds its last picture, however long the window stays open.
    framesUntil(recordedTicks - 4, 15, watchFrame);
    now = loop().lastTime + 10.5 * kTickSeconds;
    watchFrame();
    EXPECT_EQ(match->ticks(), recordedTicks);
    EXPECT_TRUE(player.isAtEnd());
    for (int i = 0; i < 3; ++i) {
        now += 0.5;
        watchFrame();
    }
    EXPECT_EQ(match->ticks(), recordedTicks);
    EXPECT_FALSE(player.differs());
}

TEST(ReplayCommandLine, ABadReplayIsOneLineAndNoGame)
{
    TempDir dir;
    DataPaths paths;
    paths.startDirectory = dir.path();
    dir.write("short.ovureplay", std::string("OVUR\x02\x00\x00\x00", 8));
    dir.write("old.ovureplay", std::string("OVUR\x01\x00\x00\x00", 8) + std::string(24, '\0'));
    struct Case {
        std::string file;
        std::string line;
    };
    const Case cases[] = {
        // relative to where the game was started
        {"gone.ovureplay", "Cannot read the replay '" + dir.path() + "/gone.ovureplay': the file does not exist\n"},
        {"short.ovureplay",
         "Cannot read the replay '" + dir.path() + "/short.ovureplay': truncated: the header needs 32 bytes, the file has 8\n"},
        {"old.ovureplay",
         "Cannot read the replay '" + dir.path() + "/old.ovureplay': format version 1, this game reads version 2\n"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ReplayPlayer> player;
        testing::internal::CaptureStdout();
        const int status = openReplayFromArguments(c.file, paths, player);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
        EXPECT_EQ(status, 1) << c.line;
        EXPECT_EQ(player, nullptr);
    }
}

TEST(ReplayRecorder, AFileThatCannotBeWrittenIsOneLine)
{
    TempDir dir;
    const std::string path = dir.path() + "/missing-folder/last.ovureplay";
    MatchSettings settings;
    Match match(settings);
    ReplayRecorder recorder(settings, path);
    LoopState loop;
    loop.controls = [](const Match&, const TickControls&) { return TickControls{}; };
    recorder.attach(loop);
    runTicksWithoutView(match, loop, 5);
    EXPECT_EQ(recorder.replay().ticks(), 5);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(recorder.write(match));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Could not write the replay file '" + path + "' (No such file or directory)\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/missing-folder"));

    // An empty path records nothing and writes nothing.
    ReplayRecorder none(settings, "");
    LoopState other;
    none.attach(other);
    EXPECT_TRUE(other.tickListeners.empty());
    EXPECT_TRUE(none.write(match));
}

TEST(ReplayPlayer, AReplayThatPlaysBackDifferentlyIsReportedOnce)
{
    // Recorded without a view, then one stored hash spoilt: the state after tick 120.
    MatchSettings settings;
    Match recorded(settings);
    ReplayRecorder recorder(settings, "unused");
    LoopState recording;
    recording.controls = [](const Match&, const TickControls&) {
        TickControls c;
        c.blue.throttle = 1.0f;
        return c;
    };
    recorder.attach(recording);
    runTicksWithoutView(recorded, recording, 200);
    Replay replay = recorder.replay();
    ASSERT_TRUE(replay.finish(recorded));
    std::vector<uint64_t> hashes = replay.hashes();
    hashes[1] ^= 1;
    replay.assign(replay.ticks(), replay.runs(), hashes, replay.finalHash());

    Match watched(replay.settings());
    ReplayPlayer player(std::move(replay), "spoilt.ovureplay");
    LoopState loop;
    player.attach(loop);
    testing::internal::CaptureStdout();
    runTicksWithoutView(watched, loop, 200);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "The replay 'spoilt.ovureplay' differs from this game's match from tick 120 on: it was recorded by a "
              "game that simulates differently\n");
    EXPECT_TRUE(player.differs());
    EXPECT_EQ(watched.stateHash(), recorded.stateHash()) << "the controls are the recorded ones all the same";
}

// With the shipped settings a goal is shown again: after its banner, within two seconds, the
// window shows "REPLAY" and the match from high over the side line; Enter skips to the
// kick-off's countdown, and the match's replay, skip and all, verifies.
TEST_F(ReplayViewTest, AGoalIsShownAgainFromTheStandsAndEnterSkipsIt)
{
    settings = GameSettings{};
    ASSERT_TRUE(settings.goalReplays) << "on by default";
    settings.gameTimeMinutes = 0.5;
    const std::string path = dir.path() + "/last-match.ovureplay";
    GameOptions recording;
    recording.replayFile = path;
    openGame(std::move(recording));
    game->switches().fpsVisible = false;
    const auto& screen = dynamic_cast<const MatchScreen&>(game->screen());

    // Past the first kick-off red drives out of the way, and J kicks the ball into its goal:
    // all of it through the controls, so that the replay has it.
    playUntil(6.0);
    heldKeys = {GLFW_KEY_UP, GLFW_KEY_LEFT};
    playUntil(7.0);
    heldKeys.clear();
    tap(GLFW_KEY_J);
    while (match->state().blueScore == 0 && now < 20.0)
        frameWithATick();
    ASSERT_EQ(match->state().blueScore, 1);
    const double goalAt = now;
    EXPECT_FALSE(screen.goalReplayView().showing(*match)) << "the banner stands first";
    const std::vector<uint8_t> banner = picture([&] { renderAt(now); });

    // Within two seconds after the banner's 1.5 s.
    playUntil(goalAt + kGoalBannerSeconds + 1.0, 1.0 / 15.0);
    ASSERT_TRUE(match->inGoalReplay());
    ASSERT_TRUE(screen.goalReplayView().showing(*match));
    const std::vector<uint8_t> shown = picture([&] { renderAt(now); });
    EXPECT_GT(tagLetterPixels(shown, settings.width, settings.height), 100) << "no REPLAY tag";
    EXPECT_LT(tagLetterPixels(banner, settings.width, settings.height), 20) << "a tag over the banner";
    const glm::vec3 eye = screen.goalReplayView().camera().position;
    EXPECT_NEAR(eye.x, BroadcastCamera::kSideX, 0.01f) << "over the side line";
    EXPECT_NEAR(eye.y, BroadcastCamera::kHeight, 0.01f);
    EXPECT_GT(differentBytes(shown, banner), static_cast<size_t>(settings.width * settings.height));

    // At its end it shows the ball going in, while the match's waits on the centre spot.
    while (match->goalReplayTicks() < kGoalReplayPhaseTicks - 4)
        frameWithATick();
    EXPECT_GT(scene->ball->transformMatrix[3][2], 100.0f) << "the ball shown is not the one going in";
    EXPECT_LT(std::abs(match->ball().pose.p.z), 1.0f);

    tap(GLFW_KEY_ENTER);
    frameWithATick();
    EXPECT_FALSE(match->inGoalReplay());
    EXPECT_EQ(match->countdown(), 5) << "skipped to the kick-off's countdown";
    EXPECT_FALSE(screen.goalReplayView().showing(*match));
    playUntil(now + 1.0);

    ASSERT_TRUE(game->recorder().write(*match));
    Replay replay;
    std::string error;
    ASSERT_TRUE(readReplayFile(path, replay, error)) << error;
    EXPECT_TRUE(replay.settings().goalReplays);
    EXPECT_TRUE(verifyReplay(replay).ok);
}
