// Pads as the game reads them: SDL2 virtual game controllers, attached, pressed, moved and
// unplugged inside the test process, and the controls that reach the match's ticks.
#include "tests/app/MatchFixture.h"

#include "app/Gamepads.h"

#include <SDL2/SDL.h>

#include <cmath>

namespace {

// One virtual pad with the standard layout; records what its motors were asked to do.
class VirtualPad {
public:
    explicit VirtualPad(bool withRumble = true)
    {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Virtual pad";
        desc.userdata = this;
        if (withRumble) {
            desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
                if (low || high) // SDL stops the motors with a zero call when the time is up
                    static_cast<VirtualPad*>(self)->rumbles.push_back({low, high});
                return 0;
            };
        }
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(index);
        EXPECT_NE(joystick, nullptr) << SDL_GetError();
        axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
        axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    }
    ~VirtualPad() { unplug(); }

    // Values as the game controller reports them: sticks -32768..32767, triggers 0..32767.
    // A trigger's raw axis spans the whole range, -32768 released.
    void axis(SDL_GameControllerAxis a, int16_t value)
    {
        const bool trigger = a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        SDL_JoystickSetVirtualAxis(joystick, a, trigger ? static_cast<int16_t>(2 * value - 32768) : value);
    }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0); }
    void unplug()
    {
        if (!joystick)
            return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id)
                SDL_JoystickDetachVirtual(i);
        }
    }

    std::vector<std::pair<Uint16, Uint16>> rumbles;

private:
    SDL_Joystick* joystick = nullptr;
};

class GamepadTest : public MatchTest {
protected:
    void SetUp() override
    {
        // Only the test's own pads: real ones are not game controllers here, and HIDAPI stays shut.
        SDL_SetHint(SDL_HINT_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT, "0xffff/0xffff");
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        MatchTest::SetUp();
        pads = std::make_unique<Gamepads>();
        ASSERT_TRUE(pads->available());
        pads->attach(loop);
        loop.tickListeners.push_back([this](const Match&, const TickControls& controls, const std::vector<MatchEvent>&) {
            seen.push_back(controls);
        });
    }

    void TearDown() override
    {
        first.reset();
        second.reset();
        third.reset();
        pads.reset();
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

    std::unique_ptr<Gamepads> pads;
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
    EXPECT_TRUE(loopShouldContinue(loop, *match)); // the match plays on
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

    second->button(SDL_CONTROLLER_BUTTON_X, true);
    frameAt(now + 1.0 / 60.0); // the press is polled
    second->button(SDL_CONTROLLER_BUTTON_X, false);
    seen.clear();
    frameWithATick();
    EXPECT_TRUE(seen[0].red.upright);
    EXPECT_FALSE(seen[0].blue.upright);

    first->button(SDL_CONTROLLER_BUTTON_Y, true);
    nextTick();
    EXPECT_FALSE(scene->camera1->followBall);
    EXPECT_TRUE(scene->camera2->followBall);
    first->button(SDL_CONTROLLER_BUTTON_Y, false);

    // Start and, on the result screen, A reach the window's keys as a tap of P or Enter.
    static std::vector<std::pair<int, int>> keys;
    keys.clear();
    glfwSetKeyCallback(window, [](GLFWwindow*, int key, int, int action, int) { keys.push_back({key, action}); });
    second->button(SDL_CONTROLLER_BUTTON_START, true);
    pollInputEvents(PadScreen::Play);
    second->button(SDL_CONTROLLER_BUTTON_START, false);
    first->button(SDL_CONTROLLER_BUTTON_A, true);
    pollInputEvents(PadScreen::Result);
    first->button(SDL_CONTROLLER_BUTTON_A, false);
    pollInputEvents(PadScreen::Result);
    first->button(SDL_CONTROLLER_BUTTON_START, true);
    pollInputEvents(PadScreen::Result);
    const std::vector<std::pair<int, int>> expected = {
        {GLFW_KEY_P, GLFW_PRESS},     {GLFW_KEY_P, GLFW_RELEASE},     {GLFW_KEY_ENTER, GLFW_PRESS},
        {GLFW_KEY_ENTER, GLFW_RELEASE}, {GLFW_KEY_ENTER, GLFW_PRESS}, {GLFW_KEY_ENTER, GLFW_RELEASE},
    };
    EXPECT_EQ(keys, expected);
    glfwSetKeyCallback(window, nullptr);
}

// A goal rumbles both pads; a hard touch of the ball rumbles the toucher's pad; a pad
// without motors is left alone.
TEST_F(GamepadTest, RumbleOnGoalsAndHardTouches)
{
    first = plugIn();
    second = plugIn(false);
    nextTick();
    ASSERT_TRUE(pads->connected(1));

    playUntil(6.0);
    match->setBall({Pose{glm::quat(1, 0, 0, 0), glm::vec3(3, 5, 120)}, glm::vec3(0, 0, 30)});
    for (int i = 0; i < 60 && match->state().blueScore == 0; ++i)
        frameWithATick();
    ASSERT_EQ(match->state().blueScore, 1);
    ASSERT_EQ(first->rumbles.size(), 1u);
    EXPECT_GT(first->rumbles[0].first, 0x8000);

    first->rumbles.clear();
    MatchEvent touch;
    touch.type = EventType::BallTouch;
    // car, impulse, rumbles
    const struct {
        int car;
        float impulse;
        bool rumbles;
    } cases[] = {
        {0, kHardTouchImpulse - 1.0f, false}, // a soft touch
        {0, kHardTouchImpulse, true},
        {1, 200.0f, false},                   // the red pad has no motors; nothing on blue's
    };
    for (const auto& c : cases) {
        touch.car = c.car;
        touch.impulse = c.impulse;
        first->rumbles.clear();
        pads->rumbleFor({touch});
        EXPECT_EQ(first->rumbles.size(), c.rumbles ? 1u : 0u) << c.impulse;
    }
    touch.car = 0;
    touch.impulse = 1000.0f;
    first->rumbles.clear();
    pads->rumbleFor({touch});
    ASSERT_EQ(first->rumbles.size(), 1u);
    EXPECT_EQ(first->rumbles[0].first, 0xFFFF); // full strength, no more
}

} // namespace
