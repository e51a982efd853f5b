#include "app/input/InputStack.h"

#include "app/input/KeyControls.h"

namespace {
// M, F2, ...: the keys whose command the game itself answers.
bool isGameKeysKey(Key key)
{
    Command command;
    return gameKeyCommand(key, command) && isGameKeysCommand(command);
}

// Everything but the game's own keys: a menu's and a screen's share.
InputClaim allButGameKeys(bool text)
{
    InputClaim claim;
    claim.keys = [](Key key) { return !isGameKeysKey(key); };
    claim.commands = [](Command command) { return !isGameKeysCommand(command); };
    claim.text = text;
    return claim;
}
}

InputClaim keyCaptureClaim()
{
    InputClaim claim;
    claim.everyKey = true; // Escape too: it keeps the old key
    return claim;
}

InputClaim textFieldClaim()
{
    InputClaim claim;
    claim.everyKey = true; // M is a letter, Escape ends the typing
    claim.text = true;
    return claim;
}

// Sound and the display switches stay the game's while a menu shows; the cars' keys mean
// nothing to a menu, and nothing to the match under it either.
InputClaim menuClaim()
{
    return allButGameKeys(true);
}

InputClaim screenClaim()
{
    return allButGameKeys(false);
}

InputClaim gameKeysClaim()
{
    InputClaim claim;
    claim.keys = isGameKeysKey;
    claim.commands = isGameKeysCommand;
    return claim;
}

bool isGameKeysCommand(Command command)
{
    switch (command) {
    case Command::Mute:
    case Command::ToggleFrameRate:
    case Command::ToggleWireframe:
    case Command::ToggleOverlay:
    case Command::ToggleFrustumCulling:
    case Command::ToggleFaceCulling: return true;
    default: return false;
    }
}

void InputStack::claim(InputLayer layer, InputClaim claim)
{
    claim.on = true;
    claims[index(layer)] = std::move(claim);
}

int InputStack::takerOfKey(Key key, const std::vector<CommandInput>& commands) const
{
    for (int layer = 0; layer < kInputLayers; ++layer) {
        const InputClaim& c = claims[layer];
        if (!c.on)
            continue;
        if (c.everyKey || (c.keys && c.keys(key)))
            return layer;
        if (c.commands) {
            for (const CommandInput& command : commands) {
                if (command.key == key && c.commands(command.command))
                    return layer;
            }
        }
    }
    return -1;
}

int InputStack::takerOfCommand(const CommandInput& command) const
{
    for (int layer = 0; layer < kInputLayers; ++layer) {
        const InputClaim& c = claims[layer];
        if (c.on && c.commands && c.commands(command.command))
            return layer;
    }
    return -1;
}

InputFrame InputStack::share(const InputFrame& frame, InputLayer first, InputLayer last) const
{
    const auto within = [&](int layer) { return layer >= index(first) && layer <= index(last); };
    InputFrame share;
    share.now = frame.now;
    share.ticks = frame.ticks;
    share.controls = frame.controls;
    share.anyPress = frame.anyPress;
    share.mouse = frame.mouse;
    for (const KeyInput& event : frame.keys) {
        if (within(takerOfKey(event.key, frame.commands)))
            share.keys.push_back(event);
    }
    for (const CommandInput& command : frame.commands) {
        const int layer =
            command.key == Key::None ? takerOfCommand(command) : takerOfKey(command.key, frame.commands);
        if (within(layer))
            share.commands.push_back(command);
    }
    for (int layer = 0; layer < kInputLayers; ++layer) {
        if (claims[layer].on && claims[layer].text) {
            if (within(layer))
                share.text = frame.text;
            break;
        }
    }
    return share;
}
