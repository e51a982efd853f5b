/*
 * Reads up to two game controllers through SDL and merges them into the match's car controls. A
 * started instance registers itself in pollingPads, so each pollInputEvents call drains SDL's
 * event queue: hot-plug events bind pads to cars, and button-down events either latch jump and
 * boost until the next tick or act at once by tapping a key through the window's own key callback.
 * attach wraps the loop's controls function so that every tick takes each pad's axes and latched
 * presses and combines them with the keyboard's, and adds a tick listener that rumbles on goals
 * and hard touches.
 */
#include "app/Gamepads.h"

#include "app/Game.h"
#include "app/KeyControls.h"
#include "app/MainLoop.h"

#include <GLFW/glfw3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {
// The instance pollInputEvents polls; set only once SDL has started, and cleared by the destructor
// only while it still points at that instance.
Gamepads* pollingPads = nullptr;

// Durations in milliseconds, as SDL_GameControllerRumble takes them.
constexpr Uint32 kGoalRumbleMs = 400;
constexpr Uint32 kTouchRumbleMs = 120;
constexpr float kGoalRumble = 0.75f; // of full strength

const char* carName(int car)
{
    // Car 0 is blue and any other index red; used only in log lines.
    return car == 0 ? "blue" : "red";
}

// A tap of a key as GLFW would report it, for buttons that do what a key does: to whatever
// callback the window has (the game's, or a screen's own).
void tapKey(int key)
{
    if (!gameWindow)
        return;
    // GLFW has no getter for the key callback: setting null returns the current one, which is put
    // back straight away.
    const GLFWkeyfun callback = glfwSetKeyCallback(gameWindow, nullptr);
    glfwSetKeyCallback(gameWindow, callback);
    if (!callback)
        return;
    // A press followed by a release, so the callback sees a whole tap; scancode and modifiers are
    // 0.
    callback(gameWindow, key, 0, GLFW_PRESS, 0);
    callback(gameWindow, key, 0, GLFW_RELEASE, 0);
}

// The heavy motor at the strength given, the light one at half of it.
void rumble(SDL_GameController* controller, float strength, Uint32 ms)
{
    // For example strength 0.5 gives 32767 on the heavy motor and 16383 on the light one; a
    // strength above 1 is clamped to 65535.
    const auto low = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
    // Returns -1 for a pad without motors; there is nothing else to do then.
    SDL_GameControllerRumble(controller, low, static_cast<Uint16>(low / 2), ms);
}
}

float padAxis(int16_t raw, float deadZone)
{
    // -32768 would be a hair beyond full deflection; both ends give exactly 1.
    const float value = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
    const float magnitude = std::fabs(value);
    // Readings inside the dead zone count as rest.
    if (magnitude <= deadZone)
        return 0.0f;
    // With the stick dead zone of 0.24, a raw 16384 (value about 0.5) gives (0.5 - 0.24) / (0.98 -
    // 0.24), about 0.35.
    const float scaled = std::min(1.0f, (magnitude - deadZone) / (kFullDeflection - deadZone));
    return value < 0.0f ? -scaled : scaled;
}

CarControls combinedControls(const CarControls& keys, const CarControls& pad)
{
    // The larger magnitude wins; equal magnitudes keep the value when both agree (0 and 0
    // included) and cancel to 0 when opposite, so keys 1 and pad -1 give 0.
    auto stronger = [](float a, float b) {
        if (std::fabs(a) > std::fabs(b))
            return a;
        if (std::fabs(b) > std::fabs(a))
            return b;
        return a == b ? a : 0.0f;
    };
    // Fields not set below come from the keys only.
    CarControls c = keys;
    c.throttle = stronger(keys.throttle, pad.throttle);
    c.steer = stronger(keys.steer, pad.steer);
    c.boost = keys.boost || pad.boost;
    c.jump = keys.jump || pad.jump;
    c.upright = keys.upright || pad.upright;
    // A ball command from the keys wins; the pad's is used only when the keys give None.
    if (c.ball == BallCommand::None)
        c.ball = pad.ball;
    return c;
}

Gamepads::Gamepads()
{
    // SDL would otherwise turn Ctrl+C into a quit event that nobody reads. Without a window of
    // its own, SDL must not wait for focus before it reports a pad.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // On failure started stays false and pollingPads stays null, so poll, attach and the
    // destructor do nothing further.
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) {
        std::cout << "Gamepads unavailable: " << SDL_GetError() << std::endl;
        return;
    }
    started = true;
    pollingPads = this;
    // Pads already plugged in arrive as added events with the first poll.
}

Gamepads::~Gamepads()
{
    if (pollingPads == this)
        pollingPads = nullptr;
    if (!started)
        return;
    for (Pad& pad : pads) {
        if (pad.controller)
            SDL_GameControllerClose(pad.controller);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_Quit();
}

int Gamepads::carOf(int32_t id) const
{
    for (int car = 0; car < 2; ++car) {
        if (pads[car].controller && pads[car].id == id)
            return car;
    }
    return -1;
}

void Gamepads::connect(int deviceIndex)
{
    // SDL events name pads by instance id, not by device index, so carOf compares instance ids; an
    // added event for a pad that already drives a car is ignored.
    const int32_t id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (carOf(id) >= 0)
        return;
    // The blue car takes a free pad first.
    const int car = !pads[0].controller ? 0 : !pads[1].controller ? 1 : -1;
    if (car < 0)
        return; // both cars have a pad; this one waits until one of them leaves
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller)
        return;
    // Clears presses latched by a pad that drove this car before.
    pads[car] = Pad{};
    pads[car].controller = controller;
    pads[car].id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // Sets SDL's player index to the car number, 0 blue and 1 red.
    SDL_GameControllerSetPlayerIndex(controller, car);
    const char* name = SDL_GameControllerName(controller);
    std::cout << "Gamepad " << (name ? name : "without a name") << " drives the " << carName(car) << " car"
              << std::endl;
}

void Gamepads::disconnect(int32_t id)
{
    const int car = carOf(id);
    // A removed pad that was waiting for a car drives none and is ignored.
    if (car < 0)
        return;
    SDL_GameControllerClose(pads[car].controller);
    pads[car] = Pad{};
    std::cout << "Gamepad of the " << carName(car) << " car unplugged" << std::endl;
    // A pad that found both cars taken now gets this one.
    for (int i = 0; i < SDL_NumJoysticks() && !pads[car].controller; ++i) {
        if (SDL_IsGameController(i))
            connect(i);
    }
}

void Gamepads::press(int car, int button, PadScreen screen)
{
    if (screen == PadScreen::Menu)
        return; // the menus read the held buttons (menuButtons)
    if (screen == PadScreen::Result) {
        if (button == SDL_CONTROLLER_BUTTON_A || button == SDL_CONTROLLER_BUTTON_START)
            tapKey(GLFW_KEY_ENTER);
        return;
    }
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        // Latched until takeControls clears it, so a tap shorter than a tick still jumps once.
        pads[car].jumpPressed = true;
        break;
    case SDL_CONTROLLER_BUTTON_B:
        pads[car].boostPressed = true;
        break;
    case SDL_CONTROLLER_BUTTON_X:
        requestUpright(car);
        break;
    case SDL_CONTROLLER_BUTTON_Y:
        toggleCameraMode(car);
        break;
    case SDL_CONTROLLER_BUTTON_START:
        // Start goes through the same key callback as P, so pausing works as it does from the
        // keyboard.
        tapKey(GLFW_KEY_P);
        break;
    default:
        break;
    }
}

void Gamepads::poll(PadScreen screen)
{
    if (!started)
        return;
    SDL_Event event;
    // Drains every event queued since the last poll; axes and held buttons are not read here but
    // straight from the controller in takeControls and menuButtons.
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            connect(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            disconnect(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN: {
            // Buttons of a pad that waits for a car do nothing.
            const int car = carOf(event.cbutton.which);
            if (car >= 0)
                press(car, event.cbutton.button, screen);
            break;
        }
        default:
            break;
        }
    }
}

CarControls Gamepads::takeControls(int car)
{
    CarControls controls;
    Pad& pad = pads[car];
    // A car without a pad gets a default CarControls.
    if (!pad.controller)
        return controls;
    SDL_GameController* c = pad.controller;
    const float forward = padAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT), kTriggerDeadZone);
    const float backward = padAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT), kTriggerDeadZone);
    // The triggers pull against each other: right trigger full (1.0) and left raw 16384 (about
    // (0.5 - 0.05) / 0.93 = 0.48) give a throttle of about 0.52.
    controls.throttle = std::max(0.0f, forward) - std::max(0.0f, backward);
    controls.steer = padAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX), kStickDeadZone);
    controls.jump = pad.jumpPressed || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A);
    controls.boost = pad.boostPressed || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_B);
    // Clearing here makes each latched press count for exactly one tick.
    pad.jumpPressed = pad.boostPressed = false;
    return controls;
}

PadMenuButtons Gamepads::menuButtons() const
{
    PadMenuButtons held;
    // Both pads are ORed, so either one moves the menu.
    for (const Pad& pad : pads) {
        SDL_GameController* c = pad.controller;
        if (!c)
            continue;
        const float x = padAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX), kStickDeadZone);
        const float y = padAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY), kStickDeadZone);
        // SDL's y axis grows downwards, so a negative y is up.
        held.up |= y < -0.5f || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP);
        held.down |= y > 0.5f || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        held.left |= x < -0.5f || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        held.right |= x > 0.5f || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        held.a |= SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A) != 0;
        held.b |= SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_B) != 0;
    }
    return held;
}

void Gamepads::rumbleFor(const std::vector<MatchEvent>& events)
{
    for (const MatchEvent& event : events) {
        // A goal rumbles every connected pad, whichever car scored.
        if (event.type == EventType::Goal) {
            for (Pad& pad : pads) {
                if (pad.controller)
                    rumble(pad.controller, kGoalRumble, kGoalRumbleMs);
            }
        } else if (event.type == EventType::BallTouch && event.impulse >= kHardTouchImpulse && event.car >= 0 &&
                   event.car < 2 && pads[event.car].controller) {
            // Strength is impulse over kFullRumbleImpulse: an impulse of 60 gives 0.5, 120 and
            // above full; below kHardTouchImpulse there is none, so the weakest rumble is about
            // 0.33.
            rumble(pads[event.car].controller, event.impulse / kFullRumbleImpulse, kTouchRumbleMs);
        }
    }
}

void Gamepads::attach(LoopState& loop)
{
    // Without SDL the loop keeps its keyboard-only controls.
    if (!started)
        return;
    // The previous controls function is captured by value and called first; whatever wraps
    // loop.controls after this sees the combined keys and pads.
    loop.controls = [this, keys = loop.controls](const Match& match) {
        TickControls controls = keys(match);
        // Called once per tick for each car, so the latched presses of both pads are consumed
        // here.
        controls.blue = combinedControls(controls.blue, takeControls(0));
        controls.red = combinedControls(controls.red, takeControls(1));
        return controls;
    };
    loop.tickListeners.push_back(
        [this](const Match&, const TickControls&, const std::vector<MatchEvent>& events) { rumbleFor(events); });
}

void pollInputEvents(PadScreen screen)
{
    glfwPollEvents();
    // Nothing more when no started Gamepads exists.
    if (pollingPads)
        pollingPads->poll(screen);
}
