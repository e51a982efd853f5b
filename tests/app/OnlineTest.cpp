// Online play in the game: two real games in one process (hidden windows), one hosting on a
// port the system picks, one joining over the loopback, run frame by frame on one test clock.
// A match to its result with the same recordings on both sides, the rematch both must ask
// for, and each way it can end: the other player leaving, silence, a desync.
#include "app/shell/Game.h"
#include "app/settings/SettingsReader.h"
#include "app/view/HudLayout.h"
#include "app/view/Scene.h"
#include "arena/Arena.h"
#include "sim/ReplayFile.h"
#include "tests/support/GlContext.h"
#include "tests/support/TempDir.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

namespace {

using Phase = OnlineScreen::Phase;

double testClock = 0.0;

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool shows(const OnlineScreen& screen, const std::string& line)
{
    for (const std::string& shown : screen.noticeLines(testClock))
        if (shown == line)
            return true;
    return false;
}

class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testClock = 0.0;
        blue = open(true, 0, folder.path() + "/blue", 0.05); // 3 s of play after the 5.3 s kick-off
        ASSERT_NE(blue, nullptr);
        red = open(false, blue->online()->port(), folder.path() + "/red", 3.0);
        ASSERT_NE(red, nullptr);
        // The handshake takes a few round trips over the loopback, in real time.
        for (int i = 0; i < 500 && !(playing(*blue) && playing(*red)); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            frame(*blue);
            frame(*red);
        }
        ASSERT_TRUE(playing(*blue) && playing(*red));
    }

    static std::unique_ptr<Game> open(bool host, uint16_t port, const std::string& stateFolder, double minutes)
    {
        GameSettings settings;
        settings.gameTimeMinutes = minutes;
        GameOptions options;
        options.visible = false;
        options.sound = false;
        options.pads = false;
        options.clock = [] { return testClock; };
        options.online.active = true;
        options.online.host = host;
        options.online.address = "127.0.0.1";
        options.online.port = port;
        options.online.replayFile = stateFolder + "/match.ovureplay";
        options.online.stateFolder = stateFolder;
        std::filesystem::create_directories(stateFolder);
        std::string error;
        std::unique_ptr<Game> game = Game::open(settings, std::move(options), error);
        keepSharedLibrariesLoaded();
        EXPECT_NE(game, nullptr) << error;
        return game;
    }

    static bool playing(Game& game) { return game.online()->state() == Phase::Playing; }

    // A frame's input and update; nothing is drawn, which changes nothing of the match.
    static void frame(Game& game, const std::set<int>& held = {})
    {
        game.keyboard().holdOnly(held);
        game.update(game.readInput());
    }

    // Frames of 1/60 s on both games until `done` or `seconds` of test clock passed.
    template <typename Done>
    void playBoth(double seconds, Done done, const std::set<int>& blueHeld = {}, const std::set<int>& redHeld = {})
    {
        for (const double until = testClock + seconds; testClock < until && !done();) {
            testClock += 1.0 / 60.0;
            frame(*blue, blueHeld);
            frame(*red, redHeld);
        }
    }

    // The game's frame as drawn into its hidden window.
    static std::vector<uint8_t> picture(const Game& game)
    {
        glfwMakeContextCurrent(game.window());
        game.draw();
        const int w = game.scene().width, h = game.scene().height;
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    static void tap(Game& game, int key)
    {
        game.keyboard().record(key, GLFW_PRESS);
        game.keyboard().record(key, GLFW_RELEASE);
    }

    TempDir folder;
    std::unique_ptr<Game> blue, red;
};

TEST_F(OnlineTest, PlaysTheHostsMatchToTheSameRecordingThenARematchBothAskFor)
{
    OnlineScreen& host = *blue->online();
    OnlineScreen& joiner = *red->online();
    EXPECT_EQ(host.localCar(), 0);
    EXPECT_EQ(joiner.localCar(), 1);
    // The joiner's own settings ask for 3 minutes; the host's match length is played.
    EXPECT_NEAR(joiner.match().remainingSeconds(), 3.0, 0.01);

    // After the kick-off the joiner drives forward with the blue car's key, W: the red car
    // leaves its spot towards -z on both machines.
    playBoth(5.5, [] { return false; });
    const float redStart = host.match().car(1).pose.p.z;
    playBoth(1.0, [] { return false; }, {}, {GLFW_KEY_W});
    EXPECT_LT(host.match().car(1).pose.p.z, redStart - 3.0f);
    EXPECT_LT(joiner.match().car(1).pose.p.z, redStart - 3.0f);
    EXPECT_NEAR(host.match().car(0).pose.p.z, -100.0f, 1.0f); // the host did not drive

    auto bothOver = [&] { return host.state() == Phase::Result && joiner.state() == Phase::Result; };
    playBoth(30.0, bothOver);
    ASSERT_TRUE(bothOver());
    const std::string hostReplay = fileBytes(folder.path() + "/blue/match.ovureplay");
    ASSERT_FALSE(hostReplay.empty());
    EXPECT_EQ(hostReplay, fileBytes(folder.path() + "/red/match.ovureplay"));
    Replay replay;
    std::string error;
    ASSERT_TRUE(readReplayFile(folder.path() + "/blue/match.ovureplay", replay, error)) << error;
    EXPECT_TRUE(verifyReplay(replay).ok);

    // One player asking is not enough: that one waits.
    tap(*blue, GLFW_KEY_ENTER);
    playBoth(1.0, [] { return false; });
    EXPECT_EQ(host.state(), Phase::Result);
    EXPECT_EQ(joiner.state(), Phase::Result);
    EXPECT_TRUE(shows(host, "Waiting for the other player"));
    tap(*red, GLFW_KEY_ENTER);
    playBoth(1.0, [&] { return playing(*blue) && playing(*red); });
    EXPECT_TRUE(playing(*blue) && playing(*red));
    EXPECT_LT(host.match().ticks(), 60);
}

TEST_F(OnlineTest, PPausesNothingOnlineAndSaysSo)
{
    playBoth(0.5, [] { return false; });
    const int64_t before = blue->online()->match().ticks();
    tap(*blue, GLFW_KEY_P);
    playBoth(0.5, [] { return false; });
    EXPECT_GT(blue->online()->match().ticks(), before + 20);
    EXPECT_TRUE(shows(*blue->online(), "No pause in online play"));
}

TEST_F(OnlineTest, TheOtherPlayerLeavingEndsTheMatchForTheHost)
{
    playBoth(1.0, [] { return false; });
    // Escape opens the menu over the match, which runs on under it; Q on it quits at once.
    tap(*red, GLFW_KEY_ESCAPE);
    frame(*red);
    ASSERT_TRUE(red->online()->menuShown());
    const int64_t before = red->online()->match().ticks();
    playBoth(0.5, [] { return false; });
    EXPECT_GT(red->online()->match().ticks(), before + 20) << "nothing pauses online";
    EXPECT_TRUE(red->online()->menuShown());
    tap(*red, GLFW_KEY_Q);
    frame(*red);
    EXPECT_FALSE(red->running());
    red.reset();
    OnlineScreen& host = *blue->online();
    for (int i = 0; i < 200 && host.state() != Phase::Ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        testClock += 1.0 / 60.0;
        frame(*blue);
    }
    EXPECT_EQ(host.state(), Phase::Ended);
    EXPECT_TRUE(shows(host, "The other player left: you win"));
    EXPECT_FALSE(host.failed());
    // The match left unfinished is recorded as far as it went.
    EXPECT_FALSE(fileBytes(folder.path() + "/blue/match.ovureplay").empty());
}

TEST_F(OnlineTest, FiveSilentSecondsLoseTheConnection)
{
    playBoth(1.0, [] { return false; });
    // The joiner's game stands still (a frozen machine): the host hears nothing more.
    OnlineScreen& host = *blue->online();
    for (int i = 0; i < 6 * 60 && host.state() != Phase::Ended; ++i) {
        testClock += 1.0 / 60.0;
        frame(*blue);
        if (testClock > 1.6 && testClock < 4.0) {
            EXPECT_TRUE(shows(host, "Waiting for the other player"));
        }
    }
    EXPECT_EQ(host.state(), Phase::Ended);
    EXPECT_TRUE(shows(host, "Connection lost: nothing came for 5 s"));
    EXPECT_TRUE(host.failed());
}

TEST_F(OnlineTest, ADesyncEndsTheMatchOnBothSidesAndKeepsTheFiles)
{
    playBoth(1.5, [] { return false; });
    // The joiner's ball moves a little where the host's does not: the next exchanged hash differs.
    Match& forced = red->online()->sessionForTests()->matchForTests();
    BodyState ball = forced.ball();
    ball.pose.p.x += 0.5f;
    forced.setBall(ball);
    auto bothEnded = [&] {
        return blue->online()->state() == Phase::Ended && red->online()->state() == Phase::Ended;
    };
    playBoth(5.0, bothEnded);
    ASSERT_TRUE(bothEnded());
    for (Game* game : {blue.get(), red.get()}) {
        OnlineScreen& screen = *game->online();
        EXPECT_TRUE(screen.failed());
        const std::vector<std::string> lines = screen.noticeLines(testClock);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].rfind("Desync at tick ", 0), 0u) << lines[0];
    }
    const RollbackSession& session = *blue->online()->session();
    const std::string side = folder.path() + "/blue/blue";
    EXPECT_FALSE(fileBytes(side + "-desync.ovureplay").empty());
    EXPECT_FALSE(
        fileBytes(side + "-agreed-tick-" + std::to_string(session.lastAgreedTick()) + ".snapshot").empty());
}

// The scoreboard and the goal's banner show what both games confirmed. Both games' balls are
// sent into the red goal at the same tick (nobody drives, so no tick is ever re-run): while the
// joiner stands still, the host's predicted present has the goal, and its picture still shows
// 0 for blue and no banner; once the goal's tick is confirmed, 1 and the blue "TOR!".
TEST_F(OnlineTest, TheScoreboardAndTheBannerShowConfirmedGoalsOnly)
{
    playBoth(6.0, [] { return false; }); // past the kick-off
    Game* games[2] = {blue.get(), red.get()};
    const int64_t at = std::max(blue->online()->match().ticks(), red->online()->match().ticks()) + 5;
    bool sent[2] = {false, false};
    for (int frames = 0; frames < 120 && !(sent[0] && sent[1]); ++frames) {
        testClock += 1.0 / 60.0;
        for (int k = 0; k < 2; ++k) {
            if (sent[k])
                continue; // this one waits for the other
            frame(*games[k]);
            Match& present = games[k]->online()->sessionForTests()->matchForTests();
            ASSERT_LE(present.ticks(), at) << "a frame ran past the tick";
            if (present.ticks() == at) {
                Pose pose;
                pose.p = glm::vec3(3.0f, 5.0f, arena::kGoalLineZ - 1.0f);
                present.setBall({pose, glm::vec3(0.0f, 0.0f, 60.0f)});
                sent[k] = true;
            }
        }
    }
    ASSERT_TRUE(sent[0] && sent[1]);

    const int w = blue->scene().width, h = blue->scene().height;
    const std::vector<uint8_t> before = picture(*blue);
    // The host runs on alone, as far as it may guess the joiner's controls.
    OnlineScreen& host = *blue->online();
    for (int i = 0; i < 30; ++i) {
        testClock += 1.0 / 60.0;
        frame(*blue);
    }
    ASSERT_EQ(host.match().state().blueScore, 1) << "the ball did not reach the goal in the guessed ticks";
    ASSERT_EQ(host.session()->confirmedState().blueScore, 0);
    const std::vector<uint8_t> guessed = picture(*blue);

    playBoth(1.0, [&] { return host.session()->confirmedState().blueScore == 1; });
    ASSERT_EQ(host.session()->confirmedState().blueScore, 1);
    testClock += 1.0 / 60.0;
    frame(*blue);
    const std::vector<uint8_t> confirmed = picture(*blue);

    // The blue score's field of the scoreboard, and the banner's blue across the window's middle.
    const ScoreboardBoxes fields = scoreboardBoxes(w, h);
    auto differing = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int n = 0;
        for (int y = int(fields.blue.bottom); y < int(fields.blue.top); ++y)
            for (int x = int(fields.blue.left); x < int(fields.blue.right); ++x)
                for (int c = 0; c < 3; ++c)
                    if (std::abs(a[(size_t(y) * w + x) * 4 + c] - b[(size_t(y) * w + x) * 4 + c]) > 8) {
                        ++n;
                        break;
                    }
        return n;
    };
    auto bannerBlue = [&](const std::vector<uint8_t>& frame) {
        const int colour[3] = {77, 140, 255};
        int n = 0;
        for (int y = int(0.35f * h); y < int(0.65f * h); ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &frame[(size_t(y) * w + x) * 4];
                if (std::abs(p[0] - colour[0]) <= 4 && std::abs(p[1] - colour[1]) <= 4 && std::abs(p[2] - colour[2]) <= 4)
                    ++n;
            }
        return n;
    };
    EXPECT_EQ(differing(before, guessed), 0) << "the guessed goal changed the score shown";
    EXPECT_LT(bannerBlue(guessed), w * h / 400) << "a banner for a goal not yet confirmed";
    EXPECT_GT(differing(guessed, confirmed), 20) << "the confirmed goal did not change the score shown";
    EXPECT_GT(bannerBlue(confirmed), w * h / 100) << "no banner for the confirmed goal";
}

}
