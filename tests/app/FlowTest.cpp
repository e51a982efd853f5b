// The match flow on the real game: pausing, the controls help, leaving with Escape, and
// playing again, driven by key events as the window reports them, with a controlled clock.
#include "tests/app/MatchFixture.h"

#include "app/view/FlowHud.h"
#include "app/view/Hud.h"
#include "app/loop/MatchFlow.h"
#include "app/view/MatchRules.h"
#include "app/menus/Menus.h"
#include "app/screens/TitleScreen.h"
#include "sim/Replay.h"
#include "sim/ReplayFile.h"
#include "tests/support/TempDir.h"

#include <GL/glew.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

class FlowTest : public MatchTest {
protected:
    // A key pressed (or tapped), and what it does at once: a frame's input and update at the
    // clock's reading now (no tick, no picture).
    void pressNow(int key)
    {
        game->keyboard().record(key, GLFW_PRESS);
        settle();
    }
    void tapNow(int key)
    {
        tap(key);
        settle();
    }
    MatchFlow& flow() { return game->flow(); }
    // The game opened again, recording every match into `path`.
    void openGameRecordingTo(const std::string& path)
    {
        GameOptions options;
        options.replayFile = path;
        openGame(std::move(options));
    }
    // Keys for a menu, each tapped in a frame of its own, with a frame after each to hand it
    // over (a menu takes one key a frame).
    void menuKeys(std::initializer_list<int> keys)
    {
        for (int key : keys) {
            tapNow(key);
            for (int frame = 0; frame < 3; ++frame)
                settle();
        }
    }
};

// A ball about to cross the red goal line off the centre line: a goal for blue.
void shootIntoRedGoal(Match& match)
{
    Pose pose;
    pose.p = glm::vec3(3.0f, 5.0f, 123.0f);
    match.setBall({pose, glm::vec3(0.0f, 0.0f, 30.0f)});
}

bool sameSpot(const BodyState& a, const BodyState& b)
{
    return a.pose.p == b.pose.p && a.pose.q == b.pose.q;
}

TEST_F(FlowTest, PauseHoldsTheMatchAndResumesWithoutCatchingUp)
{
    playUntil(2.0); // the opening kick-off, its foam rising
    heldKeys = {GLFW_KEY_W, GLFW_KEY_UP};
    tapNow(GLFW_KEY_P);
    ASSERT_TRUE(flow().isPaused());
    frameAt(now + 0.25);
    const uint64_t hash = match->stateHash();
    const int countdown = match->countdown();
    const unsigned foam = scene->particles->count;
    const BodyState blue = match->car(0);
    ASSERT_GT(foam, 0u);

    tapNow(GLFW_KEY_V); // a one-shot command waits for the next tick
    tapNow(GLFW_KEY_F2); // display switches still work
    EXPECT_FALSE(game->switches().fpsVisible);
    for (int frame = 0; frame < 8; ++frame) // five seconds
        EXPECT_EQ(frameAt(now + 0.625), 0) << "frame " << frame;
    EXPECT_EQ(match->stateHash(), hash);
    EXPECT_EQ(match->countdown(), countdown);
    EXPECT_EQ(scene->particles->count, foam);
    EXPECT_TRUE(sameSpot(match->car(0), blue));

    // The resuming frame owes nothing for the pause; from then on one tick per 1/60 s.
    tap(GLFW_KEY_P);
    EXPECT_EQ(frameAt(now + 0.25), 0);
    EXPECT_FALSE(flow().isPaused());
    EXPECT_EQ(frameAt(now + 1.0 / 60.0 + 1e-9), 1);
    EXPECT_GT(match->car(0).pose.p.y, 2.5f) << "the upright command of the pause acts now";
    EXPECT_EQ(match->countdown(), countdown);

    // The kick-off lasts its 5.3 s of play, pause or not: held keys drive once it is over.
    playUntil(now + 3.0);
    EXPECT_TRUE(match->state().kickoffActive);
    playUntil(now + 1.0);
    EXPECT_FALSE(match->state().kickoffActive);
    EXPECT_GT(match->car(0).pose.p.z, -99.0f);
}

TEST_F(FlowTest, EscapeOpensThePauseMenuWhereAMatchCouldBeLost)
{
    constexpr int Esc = GLFW_KEY_ESCAPE, P = GLFW_KEY_P, Enter = GLFW_KEY_ENTER, Q = GLFW_KEY_Q;
    struct Case {
        std::vector<int> keys; // tapped in this order, a frame each
        bool onResult;         // the match is over, its result shown
        bool replay;           // a replay: nothing to lose
        FlowState state;
        bool quits;
    };
    const Case cases[] = {
        // keys            result  replay  state after            quits
        {{Esc},            false,  false,  FlowState::Menu,       false},  // the pause menu
        {{Esc, Esc},       false,  false,  FlowState::Playing,    false},  // Escape again resumes
        {{Esc, P},         false,  false,  FlowState::Playing,    false},  // so does P
        {{P, Esc},         false,  false,  FlowState::Menu,       false},  // from the pause sign too
        {{Esc, Q},         false,  false,  FlowState::Menu,       true},   // Q quits at once
        {{Q},              false,  false,  FlowState::Playing,    false},  // only from the menu
        {{Esc, Enter},     false,  false,  FlowState::Playing,    false},  // Resume has the focus
        {{P, P},           false,  false,  FlowState::Playing,    false},
        {{Enter},          false,  false,  FlowState::Playing,    false},  // no new match mid-match
        {{P},              true,   false,  FlowState::Result,     false},  // nothing to pause
        {{Enter},          true,   false,  FlowState::Playing,    false},  // a new match, at once
        {{Esc},            true,   false,  FlowState::Result,     true},   // the result: one Escape
        {{Esc},            false,  true,   FlowState::Playing,    true},   // a replay: one Escape
    };
    for (const Case& c : cases) {
        flow() = MatchFlow{};
        flow().escapeQuitsAtOnce = c.replay;
        flow().matchBegins();
        if (c.onResult)
            game->endMatch();
        glfwSetWindowShouldClose(window, GLFW_FALSE);
        for (int key : c.keys)
            tapNow(key);
        EXPECT_EQ(flow().state(), c.state) << "case " << &c - cases;
        EXPECT_EQ(glfwWindowShouldClose(window), c.quits) << "case " << &c - cases;
    }
    glfwSetWindowShouldClose(window, GLFW_FALSE);
}

// The pause menu as a player goes through it: the match stands under it, its Settings is the
// title's settings page and comes back to it, Controls shows the help, Resume plays on.
TEST_F(FlowTest, PauseMenuHoldsTheMatchThroughItsPages)
{
    playUntil(7.0); // past the first kick-off
    heldKeys = {GLFW_KEY_W};
    tapNow(GLFW_KEY_ESCAPE);
    ASSERT_TRUE(flow().menuShown());
    const uint64_t hash = match->stateHash();
    const double clock = match->remainingSeconds();
    const Menus& menus = game->title()->menus();
    EXPECT_EQ(menus.page(), Menus::Page::Pause);

    // Down twice to Settings, Enter; Escape comes back to the pause menu.
    menuKeys({GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_ENTER});
    EXPECT_EQ(menus.page(), Menus::Page::Settings);
    menuKeys({GLFW_KEY_ESCAPE});
    EXPECT_EQ(menus.page(), Menus::Page::Pause);
    EXPECT_EQ(flow().state(), FlowState::Menu);

    // Back on Resume; Down to Controls: the help over the paused match; Escape brings the
    // menu back.
    menuKeys({GLFW_KEY_DOWN, GLFW_KEY_ENTER});
    EXPECT_TRUE(flow().helpVisible());
    EXPECT_FALSE(flow().menuShown());
    menuKeys({GLFW_KEY_ESCAPE});
    EXPECT_TRUE(flow().menuShown());

    playUntil(now + 3.0, 0.5);
    EXPECT_EQ(match->stateHash(), hash) << "the match stands under the menu";
    EXPECT_EQ(match->remainingSeconds(), clock);

    // Up to Resume: the match goes on, without owing the time in the menu.
    menuKeys({GLFW_KEY_UP, GLFW_KEY_ENTER});
    EXPECT_EQ(flow().state(), FlowState::Playing);
    frameAt(now + 0.25);
    EXPECT_EQ(frameAt(now + 0.25), 15);
    EXPECT_LT(match->remainingSeconds(), clock);
}

// Leave to the title ends the match; one left in its first kick-off holds no play and
// replaces no replay. Q on the title's pages is a key like any other.
TEST_F(FlowTest, LeaveEndsTheMatchForTheTitle)
{
    TempDir dir;
    const std::string path = dir.path() + "/last-match.ovureplay";
    openGameRecordingTo(path);
    playUntil(2.0);
    ASSERT_TRUE(match->state().kickoffActive);
    tapNow(GLFW_KEY_ESCAPE);
    menuKeys({GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_DOWN, GLFW_KEY_ENTER});
    ASSERT_TRUE(game->showsTitle());
    EXPECT_EQ(game->title()->menus().page(), Menus::Page::Title);
    EXPECT_FALSE(std::filesystem::exists(path)) << "a match without play is not recorded";
    menuKeys({GLFW_KEY_Q});
    EXPECT_TRUE(running());
    renderAt(now + 0.1); // the title draws
}

// Q on the pause menu ends the game at once, with status 0.
TEST_F(FlowTest, QOnThePauseMenuQuitsWithStatusZero)
{
    playUntil(1.0);
    tapNow(GLFW_KEY_ESCAPE);
    ASSERT_TRUE(flow().menuShown());
    tapNow(GLFW_KEY_Q);
    EXPECT_FALSE(running());
    EXPECT_EQ(game->run(), 0);
}

TEST_F(FlowTest, FirstKickoffWaitsUnderTheOpeningHelpForAKey)
{
    keepOpeningHelp = true;
    openGame();
    EXPECT_TRUE(flow().isOpeningHelp());
    playUntil(10.0, 2.5); // a waiting frame idles up to a quarter second for input: few of them
    EXPECT_TRUE(flow().isOpeningHelp()) << "the help stays until a key";
    EXPECT_EQ(match->ticks(), 0) << "the match waits while it shows";
    EXPECT_EQ(match->countdown(), 5);

    pressNow(GLFW_KEY_W); // a press is enough, a driving key too
    EXPECT_FALSE(flow().helpVisible());
    // The countdown starts now, and runs its whole 5.3 s of play.
    playUntil(15.0);
    EXPECT_EQ(match->countdown(), 0);
    EXPECT_TRUE(match->state().kickoffActive);
    playUntil(15.5);
    EXPECT_FALSE(match->state().kickoffActive);

    // A goal's kick-off does not bring the help back, nor does the next match of the run.
    shootIntoRedGoal(*match);
    playUntil(16.5);
    ASSERT_EQ(match->state().blueScore, 1);
    ASSERT_TRUE(match->state().kickoffActive);
    EXPECT_FALSE(flow().helpVisible());
    flow().matchOver();
    flow().matchBegins();
    EXPECT_FALSE(flow().helpVisible());
}

TEST_F(FlowTest, F1HelpHoldsTheMatchUntilF1)
{
    playUntil(6.0); // past the first kick-off
    ASSERT_FALSE(match->state().kickoffActive);
    heldKeys = {GLFW_KEY_W};
    tapNow(GLFW_KEY_F1);
    EXPECT_TRUE(flow().helpVisible());
    EXPECT_FALSE(flow().isOpeningHelp());
    const uint64_t hash = match->stateHash();
    const double clock = match->remainingSeconds();
    tapNow(GLFW_KEY_A); // F1's help stays until F1
    playUntil(8.0, 1.0);
    EXPECT_TRUE(flow().helpVisible());
    EXPECT_EQ(match->stateHash(), hash) << "the match stands while the help shows";
    EXPECT_EQ(match->remainingSeconds(), clock);

    tapNow(GLFW_KEY_F1);
    EXPECT_FALSE(flow().helpVisible());
    frameAt(now + 0.25); // the resuming frame owes nothing for the wait
    EXPECT_EQ(frameAt(now + 0.25), 15);
    EXPECT_NE(match->stateHash(), hash);

    // F1 while the opening help shows hides it, rather than making it stay.
    flow() = MatchFlow{};
    flow().matchBegins();
    pressNow(GLFW_KEY_F1);
    EXPECT_TRUE(flow().helpVisible());
    game->keyboard().record(GLFW_KEY_F1, GLFW_RELEASE);
    settle();
    EXPECT_FALSE(flow().helpVisible());

    // A replay has no players to show the controls to: neither help opens in it.
    flow() = MatchFlow{};
    flow().helpOffered = false;
    flow().matchBegins();
    EXPECT_FALSE(flow().helpVisible());
    tapNow(GLFW_KEY_F1);
    EXPECT_FALSE(flow().helpVisible());
}

// The back buffer's pixel at x from the left, y from the bottom.
glm::ivec3 pixelAt(int x, int y)
{
    unsigned char rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

bool near(glm::ivec3 pixel, glm::ivec3 colour)
{
    const glm::ivec3 d = glm::abs(pixel - colour);
    return d.x <= 3 && d.y <= 3 && d.z <= 3;
}

const glm::ivec3 kPanel(20, 23, 31);   // the help panel's and the pause band's fill
const glm::ivec3 kBorder(242, 191, 51); // their frame

// Window sizes for the pictures of the help and the pause sign.
struct WindowSize {
    int width, height;
};

class FlowPictureTest : public FlowTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    void SetUp() override
    {
        settings.width = GetParam().width;
        settings.height = GetParam().height;
        keepOpeningHelp = true;
        FlowTest::SetUp();
    }

    void drawFrame()
    {
        now += 1.0 / 60.0;
        renderAt(now);
    }

    // Light pixels (text) in a box of the back buffer.
    int lightPixels(int x, int y, int width, int height)
    {
        std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int count = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            count += rgba[i] > 150 && rgba[i + 1] > 150 ? 1 : 0;
        return count;
    }
};

// The help stands in a framed panel; no text reaches the frame or the panel's edges, so
// every line fits inside it.
TEST_P(FlowPictureTest, HelpFitsItsPanelInTheWindow)
{
    const int w = scene->width;
    const int h = scene->height;
    drawFrame();
    ASSERT_TRUE(flow().isOpeningHelp());

    // The frame's left edge on the middle row of the panel, then its height there.
    int left = 0;
    while (left < w / 4 && !near(pixelAt(left, h / 2), kBorder))
        ++left;
    ASSERT_LT(left, w / 4) << "no panel frame on the middle row";
    int bottom = h / 2, top = h / 2;
    while (bottom > 0 && near(pixelAt(left, bottom - 1), kBorder))
        --bottom;
    while (top < h - 1 && near(pixelAt(left, top + 1), kBorder))
        ++top;
    EXPECT_GT(top - bottom, h / 3);
    EXPECT_GE(bottom, 0);
    EXPECT_LT(top, h);
    int right = w - 1;
    while (right > 3 * w / 4 && !near(pixelAt(right, h / 2), kBorder))
        --right;
    ASSERT_GT(right, 3 * w / 4) << "no right edge of the frame on the middle row";
    for (int y = bottom + 4; y <= top - 4; ++y) {
        ASSERT_TRUE(near(pixelAt(left, y), kBorder)) << "left frame at y " << y;
        ASSERT_TRUE(near(pixelAt(right, y), kBorder)) << "right frame at y " << y;
        ASSERT_TRUE(near(pixelAt(left + 4, y), kPanel)) << "left edge inside at y " << y;
        ASSERT_TRUE(near(pixelAt(right - 4, y), kPanel)) << "right edge inside at y " << y;
    }
    EXPECT_GT(lightPixels(left, bottom, right - left, top - bottom), w * h / 100) << "the help's text";

    // F1 hides it: the scene shows there again.
    tapNow(GLFW_KEY_F1);
    drawFrame();
    EXPECT_FALSE(near(pixelAt(left + 4, h / 2), kPanel));
}

TEST_P(FlowPictureTest, PauseSignCrossesTheMiddleWithItsKeys)
{
    const int w = scene->width;
    const int h = scene->height;
    pressNow(GLFW_KEY_SPACE); // ends the opening help
    drawFrame();
    EXPECT_FALSE(near(pixelAt(1, h / 2), kPanel));

    tapNow(GLFW_KEY_P);
    drawFrame();
    ASSERT_TRUE(flow().isPaused());
    EXPECT_TRUE(near(pixelAt(1, h / 2), kPanel));
    EXPECT_TRUE(near(pixelAt(w - 2, h / 2), kPanel));
    // Title and keys within the band, which is a fifth of the window high.
    const int band = h / 5;
    EXPECT_GT(lightPixels(0, h / 2 - band / 2, w, band), w * h / 400);
}

// The pause menu: a light panel in the middle of the dimmed match, wholly inside the window,
// with dark text on it and the focus frame in the game's red on its first entry.
TEST_P(FlowPictureTest, PauseMenuStandsInTheMiddleWithItsFocus)
{
    const int w = scene->width;
    const int h = scene->height;
    pressNow(GLFW_KEY_SPACE); // ends the opening help
    tapNow(GLFW_KEY_ESCAPE);
    drawFrame();
    ASSERT_TRUE(flow().menuShown());

    // The entries' glass colour, the focused entry's blue, the banner's gold, the words' white.
    auto entry = [](const unsigned char* p) {
        const bool glass = std::abs(p[0] - 18) < 14 && std::abs(p[1] - 33) < 14 && std::abs(p[2] - 82) < 16;
        const bool focused = std::abs(p[0] - 41) < 14 && std::abs(p[1] - 92) < 14 && std::abs(p[2] - 217) < 16;
        return glass || focused;
    };
    auto gold = [](const unsigned char* p) { return p[0] > 200 && p[1] > 150 && p[1] < 210 && p[2] < 90; };
    auto white = [](const unsigned char* p) { return p[0] > 220 && p[1] > 220 && p[2] > 220; };
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    auto at = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; };

    // The entries: their extent across and up the window, from the runs of their colour
    // through the window's middle column; the panel leaves the dimmed match on either side
    // and above and below.
    int left = w, right = -1, lowest = h, highest = -1;
    for (int y = 0; y < h; ++y) {
        if (!entry(at(w / 2, y)))
            continue;
        int from = w / 2, to = w / 2;
        while (from > 0 && entry(at(from - 1, y)))
            --from;
        while (to < w - 1 && entry(at(to + 1, y)))
            ++to;
        if (to - from < w / 10)
            continue; // an entry is wider than this
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        left = std::min(left, from);
        right = std::max(right, to);
    }
    ASSERT_GE(right, left) << "no entries";
    EXPECT_GT(left, 0) << "the panel stays inside the window";
    EXPECT_LT(right, w - 1);
    EXPECT_GT(lowest, 0) << "the menu's bottom is inside the window";
    EXPECT_LT(highest, h - 1) << "the menu's top is inside the window";
    EXPECT_GT(highest - lowest, h / 4) << "five entries";
    EXPECT_NEAR(left + right, w, 4) << "the entries stand in the middle";

    // The focus (a gold frame around Resume, the highest entry: its top edge is the highest
    // long run of gold), the words, the gold heading above it, centred on the entries.
    int frameTop = -1;
    for (int y = 0; y < h; ++y) {
        int inRow = 0;
        for (int x = left; x <= right; ++x)
            inRow += gold(at(x, y)) ? 1 : 0;
        if (inRow >= (right - left) / 2)
            frameTop = y;
    }
    int goldFrame = 0, words = 0;
    int headingLeft = w, headingRight = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = left; x <= right; ++x) {
            const unsigned char* p = at(x, y);
            words += white(p) ? 1 : 0;
            if (!gold(p))
                continue;
            if (y > frameTop) {
                headingLeft = std::min(headingLeft, x);
                headingRight = std::max(headingRight, x);
            } else {
                ++goldFrame;
            }
        }
    }
    EXPECT_GT(goldFrame, 2 * (right - left)) << "the focus frame around Resume";
    EXPECT_GT(words, w * h / 500) << "the entries' words";
    ASSERT_GE(headingRight, headingLeft) << "no heading";
    EXPECT_NEAR(headingLeft + headingRight, left + right, 4) << "the heading is centred on the panel";

    // Escape again: the menu is gone, the match shows undimmed.
    tapNow(GLFW_KEY_ESCAPE);
    drawFrame();
    EXPECT_FALSE(flow().isPaused());
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    EXPECT_FALSE(entry(at(w / 2, lowest + 2)) && entry(at(w / 2, highest - 2)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FlowPictureTest,
                         ::testing::Values(WindowSize{720, 680},   // the default
                                           WindowSize{320, 240},   // small: everything shrinks
                                           WindowSize{1280, 400}), // wide and low
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// A short match (3 s of play) played to its end, then again with Enter.
class RematchTest : public FlowTest {
protected:
    void SetUp() override
    {
        settings.gameTimeMinutes = 0.05;
        FlowTest::SetUp();
        matchSettings.gameTimeMinutes = settings.gameTimeMinutes;
    }

    // The rest of the match tick by tick as frames run them, without drawing.
    void playToTheEnd()
    {
        while (!match->isOver()) {
            now += kTickSeconds;
            loop().lastTime = now;
            loop().tickAccumulator += 1.0;
            settle();
        }
        ASSERT_EQ(flow().state(), FlowState::Result);
    }

    // Enter at the result: the game starts the next match.
    void playAgain()
    {
        tapNow(GLFW_KEY_ENTER);
        ASSERT_EQ(flow().state(), FlowState::Playing);
        ASSERT_EQ(match->ticks(), 0);
    }

    MatchSettings matchSettings;
};

TEST_F(RematchTest, EnterStartsANewMatchWithNothingLeftOver)
{
    // A match with everything a match leaves behind: a goal, spent boost, a jump lock, foam.
    playUntil(6.0);
    heldKeys = {GLFW_KEY_W, GLFW_KEY_LEFT_SHIFT, GLFW_KEY_H, GLFW_KEY_UP};
    shootIntoRedGoal(*match);
    playUntil(13.0);
    ASSERT_EQ(match->state().blueScore, 1);
    playUntil(20.0); // stops where the match ends
    ASSERT_TRUE(match->state().jumpActive[0]);
    ASSERT_LT(match->state().boost[0], 33.0f);
    playToTheEnd();
    game->draw(); // the result screen
    EXPECT_EQ(flow().state(), FlowState::Result);

    // Keys on the result screen: driving keys held, one-shot commands latched.
    tapNow(GLFW_KEY_V);
    tapNow(GLFW_KEY_KP_ENTER);
    tapNow(GLFW_KEY_J);
    heldKeys.clear();
    playAgain();

    Match fresh(matchSettings);
    EXPECT_EQ(match->stateHash(), fresh.stateHash());
    EXPECT_EQ(match->state().blueScore, 0);
    EXPECT_EQ(matchClockText(match->remainingSeconds()), "0:03");
    EXPECT_EQ(match->countdown(), 5);
    EXPECT_EQ(scene->particles->count, 0u);
    EXPECT_EQ(scene->particles->startingPoint, glm::vec3(0.0f));
    const glm::vec4 ball = scene->ball->transformMatrix * glm::vec4(0, 0, 0, 1);
    EXPECT_EQ(glm::vec3(ball), glm::vec3(0.0f, 10.0f, 0.0f));

    // Tick for tick the same as a match made afresh: no command of the result screen, no
    // time of it owed.
    EXPECT_LE(frameAt(now + 1.0 / 60.0 + 1e-9), 1);
    for (int frame = 0; frame < 30; ++frame) {
        frameAt(now + 0.1);
        while (fresh.ticks() < match->ticks())
            fresh.tick(CarControls{}, CarControls{});
        ASSERT_EQ(match->stateHash(), fresh.stateHash()) << "frame " << frame;
    }
    EXPECT_GT(match->ticks(), 170);
}

// The replay file across a rematch: each finished match is written and verifies; the next
// match left during its kick-off (no play yet) does not replace it.
TEST_F(RematchTest, ARematchIsRecordedAndAnUnplayedOneKeepsTheLastReplay)
{
    TempDir dir;
    const std::string path = dir.path() + "/last-match.ovureplay";
    openGameRecordingTo(path);

    const auto replayOnDisk = [&path](Replay& replay) {
        std::string error;
        ASSERT_TRUE(readReplayFile(path, replay, error)) << error;
        const ReplayCheck check = verifyReplay(replay);
        EXPECT_TRUE(check.ok) << "first bad tick " << check.badTick;
    };
    for (int round = 0; round < 2; ++round) {
        heldKeys = {GLFW_KEY_W, GLFW_KEY_UP};
        playUntil(now + 6.0);
        heldKeys.clear();
        playToTheEnd();
        Replay replay;
        replayOnDisk(replay);
        EXPECT_EQ(replay.ticks(), match->ticks()) << "match " << round;
        playAgain();
    }

    const std::string finished = fileBytes(path);
    playUntil(now + 2.0); // into the kick-off, then the window closes
    ASSERT_TRUE(match->state().kickoffActive);
    game->quit();
    game->run();
    closeGame();
    EXPECT_EQ(fileBytes(path), finished);
}

// The names the driver would give a new buffer, texture and vertex array now.
void nextGlNames(GLuint names[3])
{
    glGenBuffers(1, &names[0]);
    glGenTextures(1, &names[1]);
    glGenVertexArrays(1, &names[2]);
    glDeleteBuffers(1, &names[0]);
    glDeleteTextures(1, &names[1]);
    glDeleteVertexArrays(1, &names[2]);
}

// Fifty matches played to their end, each followed by Enter: the heap in use stays flat
// and no GL object is kept (a rematch builds a match, never a GL object).
TEST_F(RematchTest, FiftyRematchesLeakNothing)
{
    constexpr int kRematches = 50;
    constexpr int kWarmUp = 5;
    std::vector<long> heapKiB;
    GLuint firstNames[3] = {0, 0, 0};
    for (int round = 0; round < kRematches; ++round) {
        frameAt(now + 1.0); // a drawn kick-off frame with its foam
        playToTheEnd();
        game->draw(); // the result screen
        playAgain();
        if (round == kWarmUp)
            nextGlNames(firstNames);
        if (round >= kWarmUp)
            heapKiB.push_back(static_cast<long>(mallinfo2().uordblks / 1024));
    }
    GLuint lastNames[3] = {0, 0, 0};
    nextGlNames(lastNames);
    // A driver hands out either the freed name again or the next one. The result's menu
    // draws through a vertex array made and deleted within its draw, whose name this driver
    // does not hand out again: none of those names may still be a vertex array.
    for (int k = 0; k < 2; ++k)
        EXPECT_LE(lastNames[k] - firstNames[k], 1u) << "GL object kind " << k;
    for (GLuint name = firstNames[2]; name < lastNames[2]; ++name)
        EXPECT_FALSE(glIsVertexArray(name)) << "vertex array " << name << " is kept";

    // Medians of the first and last five samples: the driver's heap swings from frame to
    // frame, a leak climbs with every match.
    auto median = [](std::vector<long> samples) {
        std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
        return samples[samples.size() / 2];
    };
    const long first = median(std::vector<long>(heapKiB.begin(), heapKiB.begin() + 5));
    const long last = median(std::vector<long>(heapKiB.end() - 5, heapKiB.end()));
    std::printf("rematches: heap in use %ld KiB after warm-up, %ld KiB after %d rematches\n", first, last,
                kRematches);
    EXPECT_LT(last - first, 1024) << "KiB";
}

} // namespace
