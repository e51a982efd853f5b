#include "app/input/Gamepads.h"

#include "sim/MatchEvent.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <utility>
#include <cmath>
#include <iostream>

namespace {
constexpr Uint32 kGoalRumbleMs = 400;
constexpr Uint32 kTouchRumbleMs = 120;
constexpr float kGoalRumble = 0.75f; // of full strength

const char* carName(int car)
{
    return car == 0 ? "blue" : "red";
}

// The buttons that act for a car, one table for the game and its controls help.
struct PadButton {
    SDL_GameControllerButton button;
    const char* name;
    CarAction action;
};
constexpr PadButton kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, "A", CarAction::Jump},
    {SDL_CONTROLLER_BUTTON_B, "B", CarAction::Boost},
    {SDL_CONTROLLER_BUTTON_X, "X", CarAction::Upright},
    {SDL_CONTROLLER_BUTTON_Y, "Y", CarAction::Camera},
};

// The heavy motor at the strength given, the light one at half of it.
void rumble(SDL_GameController* controller, float strength, Uint32 ms)
{
    // A pad without motors is left alone.
    if (!SDL_GameControllerHasRumble(controller))
        return;
    const auto low = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
    SDL_GameControllerRumble(controller, low, static_cast<Uint16>(low / 2), ms);
}
}

float padAxis(int16_t raw, float deadZone)
{
    // -32768 would be a hair beyond full deflection; both ends give exactly 1.
    const float value = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
    const float magnitude = std::fabs(value);
    if (magnitude <= deadZone)
        return 0.0f;
    const float scaled = std::min(1.0f, (magnitude - deadZone) / (kFullDeflection - deadZone));
    return value < 0.0f ? -scaled : scaled;
}

CarControls combinedControls(const CarControls& keys, const CarControls& pad)
{
    auto stronger = [](float a, float b) {
        if (std::fabs(a) > std::fabs(b))
            return a;
        if (std::fabs(b) > std::fabs(a))
            return b;
        return a == b ? a : 0.0f;
    };
    CarControls c = keys;
    c.throttle = stronger(keys.throttle, pad.throttle);
    c.steer = stronger(keys.steer, pad.steer);
    c.boost = keys.boost || pad.boost;
    c.jump = keys.jump || pad.jump;
    c.upright = keys.upright || pad.upright;
    if (c.ball == BallCommand::None)
        c.ball = pad.ball;
    return c;
}

Gamepads::Gamepads(int firstPadCar) : firstCar(firstPadCar == 1 ? 1 : 0), settingsFirstCar(firstCar)
{
    // SDL would otherwise turn Ctrl+C into a quit event that nobody reads. Without a window of
    // its own, SDL must not wait for focus before it reports a pad.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) {
        std::cout << "Gamepads unavailable: " << SDL_GetError() << std::endl;
        return;
    }
    started = true;
    // Pads already plugged in arrive as added events with the first poll.
}

Gamepads::~Gamepads()
{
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
    const int32_t id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (carOf(id) >= 0)
        return;
    const int secondCar = 1 - firstCar;
    const int car = !pads[firstCar].controller ? firstCar : !pads[secondCar].controller ? secondCar : -1;
    if (car < 0)
        return; // both cars have a pad; this one waits until one of them leaves
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller)
        return;
    pads[car] = Pad{};
    pads[car].controller = controller;
    pads[car].id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    SDL_GameControllerSetPlayerIndex(controller, car);
    const char* name = SDL_GameControllerName(controller);
    std::cout << "Gamepad " << (name ? name : "without a name") << " drives the " << carName(car) << " car"
              << std::endl;
}

void Gamepads::disconnect(int32_t id)
{
    const int car = carOf(id);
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

void Gamepads::press(int car, int button, InputFrame& input)
{
    // Like a key, any button ends the opening help (and the first kick-off's wait).
    input.anyPress = true;
    if (button == SDL_CONTROLLER_BUTTON_START) {
        // Start pauses in a match and plays again on its result, as P and Enter do.
        input.commands.push_back({Command::Pause, -1, Key::None});
        input.commands.push_back({Command::Confirm, -1, Key::None});
        return;
    }
    // The d-pad moves through menus, and so does the stick (poll turns its pushes into these).
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: input.commands.push_back({Command::Up, -1, Key::None}); return;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: input.commands.push_back({Command::Down, -1, Key::None}); return;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: input.commands.push_back({Command::Left, -1, Key::None}); return;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: input.commands.push_back({Command::Right, -1, Key::None}); return;
    default: break;
    }
    for (const PadButton& use : kPadButtons) {
        if (use.button != button)
            continue;
        switch (use.action) {
        case CarAction::Jump:
            pads[car].jumpPressed = true;
            input.commands.push_back({Command::Confirm, -1, Key::None});
            break;
        case CarAction::Boost:
            pads[car].boostPressed = true;
            input.commands.push_back({Command::Cancel, -1, Key::None});
            break;
        case CarAction::Upright:
            input.commands.push_back({Command::Upright, car, Key::None});
            break;
        case CarAction::Camera:
            input.commands.push_back({Command::CameraSwitch, car, Key::None});
            break;
        default:
            break;
        }
    }
}

void Gamepads::poll()
{
    if (!started)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            connect(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            disconnect(event.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            const int car = carOf(event.caxis.which);
            if (car >= 0)
                stickMoved(car, event.caxis.axis, event.caxis.value);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN: {
            const int car = carOf(event.cbutton.which);
            if (car >= 0)
                presses.push_back({car, event.cbutton.button});
            break;
        }
        default:
            break;
        }
    }
}

void Gamepads::stickMoved(int car, int axis, int16_t raw)
{
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY)
        return;
    // A push past half way is one step in a menu, as a d-pad press; the stick must come back
    // near the middle before it steps again, so a resting tremble never steps twice.
    const int index = axis == SDL_CONTROLLER_AXIS_LEFTX ? 0 : 1;
    const float value = static_cast<float>(raw) / 32767.0f;
    int& pushed = pads[car].stickPushed[index];
    if (pushed != 0 && std::fabs(value) < kStickReleased)
        pushed = 0;
    if (pushed == 0 && std::fabs(value) > kStickStep) {
        pushed = value > 0.0f ? 1 : -1;
        const int button = index == 0 ? (pushed > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT)
                                      : (pushed > 0 ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : SDL_CONTROLLER_BUTTON_DPAD_UP);
        presses.push_back({car, button});
    }
}

void Gamepads::read(InputFrame& input, bool matchRuns)
{
    for (const Press& p : presses)
        press(p.car, p.button, input);
    presses.clear();
    // A jump or boost pressed while the match stands must not act when it goes on, as with keys.
    if (!matchRuns) {
        for (Pad& pad : pads)
            pad.jumpPressed = pad.boostPressed = false;
    }
    for (int car = 0; car < kPlayers; ++car) {
        if (!pads[car].controller)
            continue;
        for (CarControls& tick : input.controls[car])
            tick = combinedControls(tick, takeControls(car));
    }
}

void Gamepads::clearTaps()
{
    presses.clear();
    for (Pad& pad : pads)
        pad.jumpPressed = pad.boostPressed = false;
}

CarControls Gamepads::takeControls(int car)
{
    CarControls controls;
    Pad& pad = pads[car];
    if (!pad.controller)
        return controls;
    SDL_GameController* c = pad.controller;
    const float forward = padAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT), kTriggerDeadZone);
    const float backward = padAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT), kTriggerDeadZone);
    controls.throttle = std::max(0.0f, forward) - std::max(0.0f, backward);
    controls.steer = padAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX), kStickDeadZone);
    controls.jump = pad.jumpPressed || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_A);
    controls.boost = pad.boostPressed || SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_B);
    pad.jumpPressed = pad.boostPressed = false;
    return controls;
}

void Gamepads::rumbleFor(const std::vector<MatchEvent>& events)
{
    for (const MatchEvent& event : events) {
        if (event.type == EventType::Goal) {
            for (Pad& pad : pads) {
                if (pad.controller)
                    rumble(pad.controller, kGoalRumble, kGoalRumbleMs);
            }
        } else if (event.type == EventType::BallTouch && event.impulse >= kHardTouchImpulse && event.car >= 0 &&
                   event.car < 2) {
            // Online the local car's pad sits where the blue car's keys are.
            const int slot = onlineCar < 0 ? event.car : event.car == onlineCar ? 0 : -1;
            if (slot >= 0 && pads[slot].controller)
                rumble(pads[slot].controller, event.impulse / kFullRumbleImpulse, kTouchRumbleMs);
        }
    }
}

void Gamepads::playOnline(int localCar)
{
    onlineCar = localCar;
    const int wanted = localCar >= 0 ? 0 : settingsFirstCar;
    if (wanted == firstCar)
        return;
    // The pads trade places, so the first one plugged in drives with the local keys.
    std::swap(pads[0], pads[1]);
    firstCar = wanted;
    for (int car = 0; car < 2; ++car)
        if (pads[car].controller)
            SDL_GameControllerSetPlayerIndex(pads[car].controller, car);
}

const char* padControlName(CarAction action)
{
    switch (action) {
    case CarAction::Forward:
        return "RT";
    case CarAction::Backward:
        return "LT";
    case CarAction::Left:
    case CarAction::Right:
        return "Left stick";
    default:
        break;
    }
    for (const PadButton& use : kPadButtons) {
        if (use.action == action)
            return use.name;
    }
    return "";
}
