// Pads as the game reads them: SDL2 virtual game controllers, attached, pressed, moved and
// unplugged inside the test process, and the controls that reach the match's ticks.
#include "tests/app/MatchFixture.h"

#include "app/input/Gamepads.h"
#include "tests/app/VirtualPad.h"
#include "sim/Replay.h"
#include "sim/ReplayFile.h"
#include "tests/support/TempDir.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

class GamepadTest : public MatchTest {
protected:
    void SetUp() override
    {
        // Only the test's own pads: real ones are not game controllers here, and HIDAPI stays shut.
        SDL_SetHint(SDL_HINT_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT, "0xffff/0xffff");
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        withPads = true;
        MatchTest::SetUp();
        pads = game->pads();
        ASSERT_NE(pads, nullptr);
        ASSERT_TRUE(pads->available());
        loop().tickListeners.push_back([this](const Match&, const TickControls& controls, const std::vector<MatchEvent>&) {
            seen.push_back(controls);
        });
    }

    void TearDown() override
    {
        first.reset();
        second.reset();
        third.reset();
        MatchTest::TearDown();
    }

    // A new pad, once the game has seen it come (opening a pad puts its triggers at rest).
    std::unique_ptr<VirtualPad> plugIn(bool withRumble = true)
    {
        auto pad = std::make_unique<VirtualPad>(withRumble);
        frameAt(now + 1.0 / 60.0);
        return pad;
    }

    // The controls of the next tick after the pads' present state has been polled (each
    // frame polls after its ticks).
    TickControls nextTick()
    {
        frameAt(now + 1.0 / 60.0);
        seen.clear();
        frameWithATick();
        return seen.back();
    }

    Gamepads* pads = nullptr; // the game's
    std::unique_ptr<VirtualPad> first, second, third;
    std::vector<TickControls> seen;
};

TEST(PadAxis, DeadZoneAndFullDeflection)
{
    const float zone = kStickDeadZone;
    EXPECT_EQ(padAxis(0, zone), 0.0f);
    EXPECT_EQ(padAxis(static_cast<int16_t>(zone * 32767.0f), zone), 0.0f);
    const float justOutside = padAxis(static_cast<int16_t>(zone * 32767.0f + 30.0f), zone);
    EXPECT_GT(justOutside, 0.0f);
    EXPECT_LT(justOutside, 0.002f);
    EXPECT_EQ(padAxis(32767, zone), 1.0f);
    EXPECT_EQ(padAxis(-32768, zone), -1.0f);
    EXPECT_EQ(padAxis(32200, zone), 1.0f); // a pad that stops a little short of the end
    EXPECT_NEAR(padAxis(-16384, zone), -(0.5f - zone) / (kFullDeflection - zone), 1e-4f);
    EXPECT_LT(padAxis(31500, zone), 1.0f);
}

TEST(PadAxis, KeysAndPadTogether)
{
    // key throttle, pad throttle, combined: the stronger one
    const float cases[][3] = {
        {1.0f, 0.4f, 1.0f},   // a key beats a half-pressed trigger
        {0.0f, -0.4f, -0.4f}, // the pad alone
        {-1.0f, 1.0f, 0.0f},  // full opposite readings cancel, as W and S do
        {1.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        CarControls keys, pad;
        keys.throttle = keys.steer = c[0];
        pad.throttle = pad.steer = c[1];
        pad.jump = true;
        keys.upright = true;
        const CarControls both = combinedControls(keys, pad);
        EXPECT_EQ(both.throttle, c[2]) << c[0] << " " << c[1];
        EXPECT_EQ(both.steer, c[2]);
        EXPECT_TRUE(both.jump);
        EXPECT_TRUE(both.upright);
        EXPECT_FALSE(both.boost);
    }
}

// A table of pad states and the blue car's controls of the next tick.
TEST_F(GamepadTest, PadStatesReachTheTick)
{
    first = plugIn();
    EXPECT_EQ(nextTick().blue.throttle, 0.0f);
    ASSERT_TRUE(pads->connected(0));
    EXPECT_FALSE(pads->connected(1));

    const float half = (16384.0f / 32767.0f - kTriggerDeadZone) / (kFullDeflection - kTriggerDeadZone);
    const int16_t edge = static_cast<int16_t>(kStickDeadZone * 32767.0f);
    struct Case {
        int16_t right, left, stickX; // triggers 0..32767, stick -32768..32767
        bool a, b;
        float throttle, steer;
        bool jump, boost;
    };
    const Case cases[] = {
        // RT     LT     stick   A      B      throttle steer   jump   boost
        {32767, 0, 0, false, false, 1.0f, 0.0f, false, false},      // full trigger: exactly the key's 1
        {0, 32767, 0, false, false, -1.0f, 0.0f, false, false},     // left trigger backwards
        {32767, 32767, 0, false, false, 0.0f, 0.0f, false, false},  // both cancel
        {16384, 0, 0, false, false, half, 0.0f, false, false},      // half way, past the trigger's dead zone
        {1000, 0, 0, false, false, 0.0f, 0.0f, false, false},       // a trigger resting a little in
        {0, 0, -32768, false, false, 0.0f, -1.0f, false, false},    // full left
        {0, 0, 32767, false, false, 0.0f, 1.0f, false, false},      // full right
        {0, 0, edge, false, false, 0.0f, 0.0f, false, false},       // at the dead zone's edge
        {0, 0, -20000, false, false, 0.0f, -(20000.0f / 32767.0f - kStickDeadZone) / (kFullDeflection - kStickDeadZone), false, false},
        {0, 0, 0, true, false, 0.0f, 0.0f, true, false},            // A jumps
        {0, 0, 0, false, true, 0.0f, 0.0f, false, true},            // B boosts
        {32767, 0, 32767, true, true, 1.0f, 1.0f, true, true},
    };
    for (const Case& c : cases) {
        first->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, c.right);
        first->axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, c.left);
        first->axis(SDL_CONTROLLER_AXIS_LEFTX, c.stickX);
        first->button(SDL_CONTROLLER_BUTTON_A, c.a);
        first->button(SDL_CONTROLLER_BUTTON_B, c.b);
        const TickControls t = nextTick();
        const std::string row = std::to_string(c.right) + " " + std::to_string(c.left) + " " + std::to_string(c.stickX);
        EXPECT_NEAR(t.blue.throttle, c.throttle, 1e-4f) << row; // SDL rounds the raw trigger axis
        EXPECT_NEAR(t.blue.steer, c.steer, 1e-4f) << row;
        EXPECT_EQ(t.blue.jump, c.jump) << row;
        EXPECT_EQ(t.blue.boost, c.boost) << row;
        EXPECT_EQ(t.red.throttle, 0.0f) << row; // the red car has no pad
    }
}

// A full trigger and a full stick give the keyboard's controls exactly, so the same forces.
TEST_F(GamepadTest, FullDeflectionIsTheKeyboard)
{
    first = plugIn();
    first->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    first->axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    const CarControls pad = nextTick().blue;
    first->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    first->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    heldKeys = {GLFW_KEY_W, GLFW_KEY_A};
    const CarControls keys = nextTick().blue;
    EXPECT_EQ(pad.throttle, keys.throttle);
    EXPECT_EQ(pad.steer, keys.steer);
    EXPECT_EQ(keys.throttle, 1.0f);
    EXPECT_EQ(keys.steer, -1.0f);
}

// Keys work beside a pad: per axis the stronger reading wins.
TEST_F(GamepadTest, KeysAndPadTogether)
{
    first = plugIn();
    first->axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 16384);
    first->axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    heldKeys = {GLFW_KEY_W, GLFW_KEY_A, GLFW_KEY_UP};
    const TickControls t = nextTick();
    EXPECT_EQ(t.blue.throttle, 1.0f); // W beats a half-pressed left trigger
    EXPECT_EQ(t.blue.steer, 0.0f);    // A against a full stick right: they cancel
    EXPECT_EQ(t.red.throttle, 1.0f);  // the red player's keys, with no pad of their own
}

// The first pad drives blue, the second red; unplugging one mid-match stops its car's pad
// controls at once and leaves the other pad where it was; a later pad takes the free car.
TEST_F(GamepadTest, TwoPadsAndUnplugging)
{
    playUntil(6.0);
    first = plugIn();
    second = plugIn();
    first->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    second->axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    second->axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    TickControls t = nextTick();
    EXPECT_EQ(t.blue.throttle, 1.0f);
    EXPECT_EQ(t.blue.steer, 0.0f);
    EXPECT_EQ(t.red.throttle, -1.0f);
    EXPECT_EQ(t.red.steer, 1.0f);

    // A third pad finds both cars taken.
    third = plugIn();
    third->axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    t = nextTick();
    EXPECT_EQ(t.blue.steer, 0.0f);
    EXPECT_EQ(t.red.steer, 1.0f);

    testing::internal::CaptureStdout();
    first->unplug(); // with its trigger held
    t = nextTick();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Gamepad of the blue car unplugged"), std::string::npos) << out;
    // The waiting pad took the blue car; the red pad stays red.
    EXPECT_TRUE(pads->connected(0));
    EXPECT_EQ(t.blue.throttle, 0.0f);
    EXPECT_EQ(t.blue.steer, -1.0f);
    EXPECT_EQ(t.red.throttle, -1.0f);

    third->unplug();
    second->unplug();
    t = nextTick();
    EXPECT_FALSE(pads->connected(0));
    EXPECT_FALSE(pads->connected(1));
    EXPECT_EQ(t.blue.steer, 0.0f);
    EXPECT_EQ(t.red.throttle, 0.0f);
    EXPECT_EQ(t.red.steer, 0.0f);
    frameAt(now + 1.0);
    EXPECT_TRUE(running()); // the match plays on
    EXPECT_FALSE(match->isOver());
}

// With `[controls] firstPad = red` the first pad plugged in drives red, the second blue.
TEST_F(GamepadTest, TheFirstPadDrivesTheCarTheSettingsName)
{
    closeGame();
    settings.firstPadCar = 1;
    openGame();
    pads = game->pads();
    loop().tickListeners.push_back([this](const Match&, const TickControls& controls, const std::vector<MatchEvent>&) {
        seen.push_back(controls);
    });
    playUntil(now + 6.0);
    first = plugIn();
    EXPECT_TRUE(pads->connected(1));
    EXPECT_FALSE(pads->connected(0));
    second = plugIn();
    first->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    second->axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    const TickControls t = nextTick();
    EXPECT_EQ(t.red.throttle, 1.0f);
    EXPECT_EQ(t.blue.throttle, -1.0f);
}

// Online the one player here drives with the blue car's keys, whichever car they have: with
// `firstPad = red` the first pad drives with those keys, and rumbles for the player's own car
// (red, the joiner's) only; after online play the pads go back to the settings' order.
TEST_F(GamepadTest, OnlineTheFirstPadIsTheLocalPlayers)
{
    closeGame();
    settings.firstPadCar = 1;
    openGame();
    pads = game->pads();
    loop().tickListeners.push_back([this](const Match&, const TickControls& controls, const std::vector<MatchEvent>&) {
        seen.push_back(controls);
    });
    playUntil(now + 6.0);
    first = plugIn();
    ASSERT_TRUE(pads->connected(1));
    pads->playOnline(1);
    EXPECT_TRUE(pads->connected(0));
    first->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    EXPECT_EQ(nextTick().blue.throttle, 1.0f) << "the local player's controls";

    MatchEvent touch;
    touch.type = EventType::BallTouch;
    touch.impulse = 10.0f * kHardTouchImpulse;
    for (int car : {0, 1}) {
        touch.car = car;
        first->rumbles.clear();
        pads->rumbleFor({touch});
        EXPECT_EQ(first->rumbles.size(), car == 1 ? 1u : 0u) << "a touch of car " << car;
    }
    pads->playOnline(-1);
    EXPECT_TRUE(pads->connected(1));
}

// A press and release between two ticks (frames faster than the ticks) still acts once.
TEST_F(GamepadTest, AButtonTapBetweenTicksActsOnce)
{
    playUntil(6.0);
    first = plugIn();
    // At 240 frames a second, a frame with a tick is followed by three without.
    const double frame = 1.0 / 240.0;
    while (frameAt(now + frame) == 0) {
    }
    first->button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(frameAt(now + frame), 0); // polls the press
    first->button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(frameAt(now + frame), 0); // and the release
    EXPECT_EQ(frameAt(now + frame), 0);
    seen.clear();
    EXPECT_EQ(frameAt(now + frame), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].blue.jump);
    EXPECT_FALSE(nextTick().blue.jump);
    EXPECT_TRUE(match->state().jumpActive[0]);
}

TEST_F(GamepadTest, ButtonsForUprightCameraAndMenus)
{
    first = plugIn();
    second = plugIn();
    nextTick();

    // Any button, not only Start, ends the opening help that holds the first kick-off.
    game->flow() = MatchFlow{};
    game->flow().matchBegins();
    ASSERT_TRUE(game->flow().isOpeningHelp());
    first->button(SDL_CONTROLLER_BUTTON_B, true);
    frameAt(now + 1.0 / 60.0);
    EXPECT_FALSE(game->flow().helpVisible());
    first->button(SDL_CONTROLLER_BUTTON_B, false);
    nextTick();

    second->button(SDL_CONTROLLER_BUTTON_X, true);
    seen.clear();
    frameWithATick(); // the press is read before the frame's ticks and acts in the first
    second->button(SDL_CONTROLLER_BUTTON_X, false);
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen[0].red.upright);
    EXPECT_FALSE(seen[0].blue.upright);

    first->button(SDL_CONTROLLER_BUTTON_Y, true);
    nextTick();
    EXPECT_FALSE(scene->camera1->followBall);
    EXPECT_TRUE(scene->camera2->followBall);
    first->button(SDL_CONTROLLER_BUTTON_Y, false);

    // Start pauses and resumes the match, as P does; on the result screen A and Start play
    // again (the focused entry of its menu), as Enter does.
    second->button(SDL_CONTROLLER_BUTTON_START, true);
    frameAt(now + 1.0 / 60.0);
    EXPECT_TRUE(game->flow().isPaused());
    second->button(SDL_CONTROLLER_BUTTON_START, false);
    frameAt(now + 1.0 / 60.0); // SDL sees a press only after it has seen the release
    second->button(SDL_CONTROLLER_BUTTON_START, true);
    frameAt(now + 1.0 / 60.0);
    EXPECT_FALSE(game->flow().isPaused());
    second->button(SDL_CONTROLLER_BUTTON_START, false);
    for (SDL_GameControllerButton button : {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START}) {
        frameWithATick();
        game->endMatch();
        first->button(button, true);
        frameAt(now + 1.0 / 60.0);
        EXPECT_EQ(game->flow().state(), FlowState::Playing) << "button " << button;
        EXPECT_EQ(match->ticks(), 0) << "a new match after button " << button;
        first->button(button, false);
    }
}

// The game's own wiring with a pad and the computer together: the pad drives blue, the
// computer red, and the match's replay verifies. A pad press while paused does nothing when
// the match goes on, as a key's does not.
TEST_F(GamepadTest, APadAgainstTheComputerIsRecordedAndPausedPressesAreDropped)
{
    TempDir dir;
    const std::string path = dir.path() + "/last-match.ovureplay";
    settings.computerRed = true;
    GameOptions options;
    options.replayFile = path;
    openGame(std::move(options));
    pads = game->pads();
    loop().tickListeners.push_back([this](const Match&, const TickControls& controls, const std::vector<MatchEvent>&) {
        seen.push_back(controls);
    });
    first = plugIn();
    playUntil(6.0);

    first->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    first->axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
    seen.clear();
    playUntil(8.0, 0.1);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().blue.throttle, 1.0f);
    EXPECT_NE(seen.back().red.throttle, 0.0f); // the computer drives
    first->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    first->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);

    tap(GLFW_KEY_P);
    frameAt(now + 0.1);
    ASSERT_TRUE(game->flow().isPaused());
    first->button(SDL_CONTROLLER_BUTTON_A, true); // jump, while paused
    frameAt(now + 0.1);
    first->button(SDL_CONTROLLER_BUTTON_A, false);
    frameAt(now + 0.1);
    tap(GLFW_KEY_P);
    frameAt(now + 0.1);
    ASSERT_FALSE(game->flow().isPaused());
    seen.clear();
    frameAt(now + 0.1);
    ASSERT_FALSE(seen.empty());
    for (const TickControls& t : seen)
        EXPECT_FALSE(t.blue.jump);

    playUntil(now + 2.0, 0.1);
    game->quit();
    game->run();
    closeGame();
    Replay replay;
    std::string error;
    ASSERT_TRUE(readReplayFile(path, replay, error)) << error;
    const ReplayCheck check = verifyReplay(replay);
    EXPECT_TRUE(check.ok) << "first bad tick " << check.badTick;
    EXPECT_GT(check.ticks, 400);
}

// A goal rumbles both pads; a hard touch of the ball rumbles the toucher's pad only; a pad
// without motors is never asked to rumble.
TEST_F(GamepadTest, RumbleOnGoalsAndHardTouches)
{
    first = plugIn();
    second = plugIn();
    nextTick();
    ASSERT_TRUE(pads->connected(1));

    playUntil(6.0);
    match->setBall({Pose{glm::quat(1, 0, 0, 0), glm::vec3(3, 5, 120)}, glm::vec3(0, 0, 30)});
    for (int i = 0; i < 60 && match->state().blueScore == 0; ++i)
        frameWithATick();
    ASSERT_EQ(match->state().blueScore, 1);
    for (VirtualPad* pad : {first.get(), second.get()}) {
        ASSERT_EQ(pad->rumbles.size(), 1u);
        EXPECT_GT(pad->rumbles[0].first, 0x8000);
    }

    MatchEvent touch;
    touch.type = EventType::BallTouch;
    const struct {
        int car;
        float impulse;
        size_t blueRumbles, redRumbles;
    } cases[] = {
        {0, kHardTouchImpulse - 1.0f, 0, 0}, // a soft touch
        {0, kHardTouchImpulse, 1, 0},
        {1, 200.0f, 0, 1},
    };
    for (const auto& c : cases) {
        touch.car = c.car;
        touch.impulse = c.impulse;
        first->rumbles.clear();
        second->rumbles.clear();
        pads->rumbleFor({touch});
        EXPECT_EQ(first->rumbles.size(), c.blueRumbles) << "car " << c.car << ", impulse " << c.impulse;
        EXPECT_EQ(second->rumbles.size(), c.redRumbles) << "car " << c.car << ", impulse " << c.impulse;
    }
    touch.car = 0;
    touch.impulse = 1000.0f;
    first->rumbles.clear();
    pads->rumbleFor({touch});
    ASSERT_EQ(first->rumbles.size(), 1u);
    EXPECT_EQ(first->rumbles[0].first, 0xFFFF); // full strength, no more

    // A red pad without motors: SDL would answer a request to rumble it with an error.
    second.reset();
    second = plugIn(false);
    ASSERT_TRUE(pads->connected(1));
    touch.car = 1;
    SDL_ClearError();
    first->rumbles.clear();
    MatchEvent goal;
    goal.type = EventType::Goal;
    pads->rumbleFor({touch, goal});
    EXPECT_STREQ(SDL_GetError(), "");
    EXPECT_EQ(first->rumbles.size(), 1u); // the goal, on the pad that has motors
}

} // namespace

namespace {

// What the devices do from a tick on: held keys, taps, the pad's stick, trigger and buttons.
struct DeviceStep {
    int fromTick; // a multiple of 6, so that 10 and 60 frames a second both start a frame there
    std::set<int> keysHeld;
    std::vector<int> keysTapped;
    int16_t stick;   // left stick x
    int16_t trigger; // right trigger
    std::vector<SDL_GameControllerButton> buttonsDown;
};

const std::vector<DeviceStep> kScript = {
    // tick  keys held                          taps                 stick   trigger  pad buttons
    {0,      {},                                {GLFW_KEY_V},        0,      0,       {}},
    {330,    {GLFW_KEY_W, GLFW_KEY_LEFT_SHIFT}, {},                  -16000, 32767,   {}},
    {390,    {GLFW_KEY_W, GLFW_KEY_D},          {GLFW_KEY_J},        -16000, 32767,   {SDL_CONTROLLER_BUTTON_A}},
    {396,    {GLFW_KEY_W, GLFW_KEY_D},          {},                  30000,  20000,   {SDL_CONTROLLER_BUTTON_B}},
    {450,    {GLFW_KEY_S, GLFW_KEY_H},          {GLFW_KEY_KP_ENTER}, 0,      0,       {SDL_CONTROLLER_BUTTON_X}},
    {456,    {},                                {GLFW_KEY_B},        0,      0,       {}},
    {510,    {},                                {},                  0,      0,       {}},
};

} // namespace

// The same scripted keys and pad, played at 10 and at 60 frames a second through the game's
// frame: the match goes through the same states tick for tick.
TEST_F(GamepadTest, TenAndSixtyFramesASecondGiveTheSameMatch)
{
    auto play = [&](int framesPerSecond) {
        now = 0.0;
        heldKeys.clear();
        GameOptions options;
        openGame(std::move(options));
        pads = game->pads();
        first.reset();
        first = std::make_unique<VirtualPad>();
        settle(); // the pad comes, no tick runs
        EXPECT_TRUE(pads->connected(0));
        std::vector<uint64_t> hashes;
        loop().tickListeners.push_back(
            [&](const Match& m, const TickControls&, const std::vector<MatchEvent>&) { hashes.push_back(m.stateHash()); });
        loop().tickAccumulator = 0.5; // whole ticks per frame despite rounding
        size_t next = 0;
        std::vector<SDL_GameControllerButton> down;
        for (int frame = 1; match->ticks() < kScript.back().fromTick; ++frame) {
            while (next < kScript.size() && kScript[next].fromTick <= match->ticks()) {
                const DeviceStep& step = kScript[next++];
                heldKeys = step.keysHeld;
                for (int key : step.keysTapped)
                    tap(key);
                first->axis(SDL_CONTROLLER_AXIS_LEFTX, step.stick);
                first->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, step.trigger);
                for (SDL_GameControllerButton b : down)
                    first->button(b, false);
                down = step.buttonsDown;
                for (SDL_GameControllerButton b : down)
                    first->button(b, true);
            }
            frameAt(static_cast<double>(frame) / framesPerSecond);
        }
        first.reset();
        return hashes;
    };
    const std::vector<uint64_t> slow = play(10);
    const std::vector<uint64_t> fast = play(60);
    ASSERT_EQ(slow.size(), fast.size());
    ASSERT_GE(slow.size(), 510u);
    for (size_t t = 0; t < slow.size(); ++t)
        ASSERT_EQ(slow[t], fast[t]) << "tick " << t + 1;
    // The script did something: the cars left their kick-off spots.
    EXPECT_GT(std::abs(match->car(0).pose.p.z + 100.0f), 5.0f);
}

// The controls help names the pad's buttons as the pad acts: the button it names for upright
// puts the car upright, the one for the camera switches the view.
TEST_F(GamepadTest, HelpNamesThePadsButtonsAsThePadActs)
{
    const std::pair<const char*, SDL_GameControllerButton> named[] = {
        {"A", SDL_CONTROLLER_BUTTON_A}, {"B", SDL_CONTROLLER_BUTTON_B},
        {"X", SDL_CONTROLLER_BUTTON_X}, {"Y", SDL_CONTROLLER_BUTTON_Y}};
    auto buttonFor = [&](CarAction action) {
        for (const auto& [name, button] : named) {
            if (padControlName(action) == std::string(name))
                return button;
        }
        ADD_FAILURE() << "no button named " << padControlName(action);
        return SDL_CONTROLLER_BUTTON_INVALID;
    };
    playUntil(6.0);
    first = plugIn();

    first->button(buttonFor(CarAction::Upright), true);
    seen.clear();
    frameWithATick(); // a press acts in the first tick of the frame that reads it
    first->button(buttonFor(CarAction::Upright), false);
    ASSERT_FALSE(seen.empty());
    const TickControls upright = seen.front();
    EXPECT_TRUE(upright.blue.upright);
    EXPECT_FALSE(upright.blue.jump);

    const bool followed = scene->camera1->followBall;
    first->button(buttonFor(CarAction::Camera), true);
    nextTick();
    first->button(buttonFor(CarAction::Camera), false);
    EXPECT_NE(scene->camera1->followBall, followed);

    first->button(buttonFor(CarAction::Jump), true);
    EXPECT_TRUE(nextTick().blue.jump);
    first->button(buttonFor(CarAction::Jump), false);
    first->button(buttonFor(CarAction::Boost), true);
    EXPECT_TRUE(nextTick().blue.boost);
    first->button(buttonFor(CarAction::Boost), false);
}
