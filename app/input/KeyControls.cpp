#include "app/input/KeyControls.h"

#include <GLFW/glfw3.h>

namespace {
bool isDrivingAction(CarAction action)
{
    return action != CarAction::Upright && action != CarAction::Camera;
}

bool validKey(int key)
{
    return key >= 0 && key < 512;
}

float axis(bool positive, bool negative)
{
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

void appendUtf8(std::string& out, unsigned c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
}

// The game's own keys and what each one asks for.
constexpr struct {
    int key;
    Command command;
} kGameKeys[] = {
    {GLFW_KEY_ESCAPE, Command::Back},
    {GLFW_KEY_P, Command::Pause},
    {GLFW_KEY_F1, Command::Help},
    {GLFW_KEY_ENTER, Command::Confirm},
    {GLFW_KEY_M, Command::Mute},
    {GLFW_KEY_B, Command::BallToCentre},
    {GLFW_KEY_J, Command::KickTowardsRed},
    {GLFW_KEY_N, Command::KickTowardsBlue},
    {GLFW_KEY_F2, Command::ToggleFrameRate},
    {GLFW_KEY_F3, Command::ToggleWireframe},
    {GLFW_KEY_F4, Command::ToggleOverlay},
    {GLFW_KEY_F8, Command::ToggleFrustumCulling},
    {GLFW_KEY_F9, Command::ToggleFaceCulling},
};

bool gameKeyCommand(int key, Command& command)
{
    for (const auto& gameKey : kGameKeys) {
        if (gameKey.key == key) {
            command = gameKey.command;
            return true;
        }
    }
    return false;
}

KeyControls::KeyControls() : keys(defaultKeyBindings())
{
}

void KeyControls::setBindings(const KeyBindings& bindings)
{
    keys = bindings;
    pressedSinceTick.reset();
}

void KeyControls::record(int key, int action)
{
    recorded.push_back({key, action});
}

void KeyControls::holdOnly(const std::set<int>& keysHeld)
{
    for (size_t key = 0; key < scriptedDown.size(); ++key) {
        if (scriptedDown[key] && keysHeld.count(static_cast<int>(key)) == 0) {
            record(static_cast<int>(key), GLFW_RELEASE);
            scriptedDown[key] = false;
        }
    }
    for (int key : keysHeld) {
        if (validKey(key) && !scriptedDown[static_cast<size_t>(key)]) {
            record(key, GLFW_PRESS);
            scriptedDown[static_cast<size_t>(key)] = true;
        }
    }
}

void KeyControls::recordText(unsigned codepoint)
{
    appendUtf8(text, codepoint);
}

bool KeyControls::held(int key) const
{
    return validKey(key) && down[static_cast<size_t>(key)];
}

void KeyControls::clearTaps()
{
    pressedSinceTick.reset();
}

void KeyControls::release(int key, InputFrame& input) const
{
    int player = 0;
    CarAction action = CarAction::Forward;
    if (keys.find(key, player, action)) {
        if (action == CarAction::Upright)
            input.commands.push_back({Command::Upright, player, key});
        else if (action == CarAction::Camera)
            input.commands.push_back({Command::CameraSwitch, player, key});
        return;
    }
    Command command;
    if (gameKeyCommand(key, command))
        input.commands.push_back({command, -1, key});
}

void KeyControls::read(InputFrame& input, bool matchRuns)
{
    for (const KeyInput& event : recorded) {
        input.keys.push_back(event);
        const int key = event.key;
        if (!validKey(key))
            continue;
        const auto bit = static_cast<size_t>(key);
        if (event.action == GLFW_PRESS || event.action == GLFW_REPEAT) {
            // Menus move on a press and on its repeats; the arrows are also red's driving keys.
            const Command moves[] = {Command::Up, Command::Down, Command::Left, Command::Right};
            const int arrows[] = {GLFW_KEY_UP, GLFW_KEY_DOWN, GLFW_KEY_LEFT, GLFW_KEY_RIGHT};
            for (int i = 0; i < 4; ++i) {
                if (key == arrows[i])
                    input.commands.push_back({moves[i], -1, key});
            }
        }
        if (event.action == GLFW_PRESS) {
            down[bit] = true;
            // Any key ends the help shown for the first kick-off; F1 acts on its release.
            if (key != GLFW_KEY_F1)
                input.anyPress = true;
            int player = 0;
            CarAction action = CarAction::Forward;
            if (matchRuns && keys.find(key, player, action) && isDrivingAction(action))
                pressedSinceTick[bit] = true;
        } else if (event.action == GLFW_RELEASE) {
            down[bit] = false;
            release(key, input);
        }
    }
    recorded.clear();
    input.text += text;
    text.clear();

    for (int player = 0; player < kPlayers; ++player) {
        input.controls[player].clear();
        for (int tick = 0; tick < input.ticks; ++tick)
            input.controls[player].push_back(takeControls(player));
    }
}

// Held now, or pressed since the last tick; takes the presses.
bool KeyControls::actionHeld(int player, CarAction action)
{
    bool isHeld = false;
    for (int key : keys.of(player, action)) {
        if (!validKey(key))
            continue;
        const auto bit = static_cast<size_t>(key);
        isHeld = isHeld || down[bit] || pressedSinceTick[bit];
        pressedSinceTick[bit] = false;
    }
    return isHeld;
}

CarControls KeyControls::takeControls(int player)
{
    CarControls controls;
    const bool forward = actionHeld(player, CarAction::Forward);
    const bool backward = actionHeld(player, CarAction::Backward);
    const bool right = actionHeld(player, CarAction::Right);
    const bool left = actionHeld(player, CarAction::Left);
    controls.throttle = axis(forward, backward);
    controls.steer = axis(right, left);
    controls.boost = actionHeld(player, CarAction::Boost);
    controls.jump = actionHeld(player, CarAction::Jump);
    return controls;
}
