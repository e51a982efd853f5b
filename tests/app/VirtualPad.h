#pragma once

// SDL2 virtual game controllers for tests of the pads: attached, pressed, moved and unplugged
// inside the test process, read by the game as real pads.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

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
