// The keyboard as the game reads it: real key events from the X server through GLFW into a
// hidden game window, at a low frame rate, with the keys that the settings chose.
#include "tests/app/MatchFixture.h"

#include <algorithm>

#include "app/settings/SettingsReader.h"
#include "tests/app/ControlsKeyEvents.h"
#include "tests/support/TempDir.h"

namespace {

class KeyEventTest : public MatchTest {
protected:
    void SetUp() override
    {
        MatchTest::SetUp();
        // The game's own keyboard: its window's key callback records, each frame reads.
        loop().tickListeners.push_back([this](const Match&, const TickControls& controls, const std::vector<MatchEvent>&) {
            seen.push_back(controls);
        });
    }

    void sendKey(int key, bool press) { sendX11Key(window, key, press); }
    void tap(int key)
    {
        sendKey(key, true);
        sendKey(key, false);
    }

    // The controls of the ticks of the next frame at 10 frames a second.
    std::vector<TickControls> slowFrame()
    {
        seen.clear();
        frameAt(now + 0.1);
        return seen;
    }

    std::vector<TickControls> seen;
};

// At 10 frames a second a tap is pressed and released between two frames: glfwGetKey
// never sees it held, yet it acts in the first tick of the next frame, and only there.
TEST_F(KeyEventTest, ATapBetweenSlowFramesActsInOneTick)
{
    playUntil(6.0); // through the kick-off
    slowFrame();

    struct Case {
        int key;
        bool (*acted)(const TickControls&);
        const char* what;
    };
    const Case cases[] = {
        {GLFW_KEY_H, [](const TickControls& c) { return c.blue.jump; }, "blue jump"},
        {GLFW_KEY_RIGHT_SHIFT, [](const TickControls& c) { return c.red.jump; }, "red jump"},
        {GLFW_KEY_LEFT_SHIFT, [](const TickControls& c) { return c.blue.boost; }, "blue boost"},
        {GLFW_KEY_W, [](const TickControls& c) { return c.blue.throttle == 1.0f; }, "blue forward"},
    };
    for (const Case& c : cases) {
        tap(c.key);
        const std::vector<TickControls> ticks = slowFrame(); // reads the tap before its ticks
        EXPECT_FALSE(glfwGetKey(window, c.key) == GLFW_PRESS) << c.what;
        ASSERT_GE(ticks.size(), 5u);
        EXPECT_TRUE(c.acted(ticks[0])) << c.what;
        for (size_t t = 1; t < ticks.size(); ++t)
            EXPECT_FALSE(c.acted(ticks[t])) << c.what << ", tick " << t;
        for (const TickControls& t : slowFrame())
            EXPECT_FALSE(c.acted(t)) << c.what << ", a frame later";
    }
    // The taps reached the match: both cars jumped.
    EXPECT_TRUE(match->state().jumpActive[0]);
    EXPECT_TRUE(match->state().jumpActive[1]);
}

TEST_F(KeyEventTest, AHeldKeyActsInEveryTick)
{
    playUntil(6.0);
    sendKey(GLFW_KEY_W, true);
    slowFrame();
    for (int frame = 0; frame < 3; ++frame) {
        for (const TickControls& t : slowFrame())
            EXPECT_EQ(t.blue.throttle, 1.0f) << "frame " << frame;
    }
    sendKey(GLFW_KEY_W, false);
    slowFrame();
    for (const TickControls& t : slowFrame())
        EXPECT_EQ(t.blue.throttle, 0.0f);
}

// The settings' keys drive the car; the default key they replaced does nothing any more.
TEST_F(KeyEventTest, RemappedKeysDriveTheCar)
{
    TempDir dir;
    SettingsReader settings(dir.write("settings.ini", "[controls]\nblueForward = I\nblueCamera = C\n"));
    game->keyboard().setBindings(readGameSettings(settings).keys);
    playUntil(6.0);
    const float startZ = match->car(0).pose.p.z;

    sendKey(GLFW_KEY_W, true);
    slowFrame();
    for (const TickControls& t : slowFrame())
        EXPECT_EQ(t.blue.throttle, 0.0f);
    sendKey(GLFW_KEY_W, false);
    EXPECT_NEAR(match->car(0).pose.p.z, startZ, 0.05f);

    sendKey(GLFW_KEY_I, true);
    slowFrame();
    for (int frame = 0; frame < 10; ++frame) {
        for (const TickControls& t : slowFrame())
            EXPECT_EQ(t.blue.throttle, 1.0f);
    }
    sendKey(GLFW_KEY_I, false);
    EXPECT_GT(match->car(0).pose.p.z, startZ + 5.0f); // the blue car drives towards +z

    tap(GLFW_KEY_C);
    slowFrame();
    EXPECT_FALSE(scene->camera1->followBall);
}

// The red car's recovery and camera keys of a keyboard without a keypad.
TEST_F(KeyEventTest, RedCarsKeysOffTheKeypad)
{
    playUntil(6.0);
    Pose tipped = match->car(1).pose;
    tipped.p = glm::vec3(-20.0f, 8.0f, 30.0f);
    tipped.q = glm::angleAxis(2.0f, glm::vec3(0, 0, 1));
    BodyState car = match->car(1);
    car.pose = tipped;
    match->setCar(1, car);
    tap(GLFW_KEY_DELETE);
    const std::vector<TickControls> ticks = slowFrame();
    ASSERT_FALSE(ticks.empty());
    EXPECT_TRUE(ticks[0].red.upright);
    EXPECT_EQ(std::count_if(ticks.begin(), ticks.end(), [](const TickControls& c) { return c.red.upright; }), 1);
    EXPECT_NEAR(match->car(1).pose.q.w, 1.0f, 0.05f); // upright (it may have started to roll)

    tap(GLFW_KEY_BACKSPACE); // the first switch of camera 2 changes nothing visible, the second does
    tap(GLFW_KEY_BACKSPACE);
    slowFrame();
    EXPECT_FALSE(scene->camera2->followBall);
}

} // namespace
