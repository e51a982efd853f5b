#include "app/menus/MenuInputQueue.h"

namespace {
// The menu key a command stands for; -1 for the commands the menus do not move by.
int menuKey(Command command)
{
    switch (command) {
    case Command::Up: return MenuInput::Up;
    case Command::Down: return MenuInput::Down;
    case Command::Left: return MenuInput::Left;
    case Command::Right: return MenuInput::Right;
    case Command::Confirm: return MenuInput::Enter;
    case Command::Back:
    case Command::Cancel: return MenuInput::Escape;
    default: return -1;
    }
}

// The menu key of a text field's editing key; -1 for every other key.
int editingKey(Key key)
{
    switch (key) {
    case Key::Backspace: return MenuInput::Backspace;
    case Key::Delete: return MenuInput::Delete;
    case Key::Home: return MenuInput::Home;
    case Key::End: return MenuInput::End;
    default: return -1;
    }
}

// The keyboard gives the moves on a key's press and repeats, every other command on its
// release (app/input/KeyControls.h).
bool givenOnPress(Command command)
{
    return command == Command::Up || command == Command::Down || command == Command::Left ||
           command == Command::Right;
}
}

void MenuInputQueue::queueFrame(const InputFrame& input)
{
    // The key events in order, each followed by the commands it gave: the keyboard's
    // commands name their key and come in the order of its events.
    size_t command = 0;
    auto commandsOf = [&](const KeyInput& event) {
        const bool onPress = event.action != KeyAction::Release;
        while (command < input.commands.size()) {
            const CommandInput& c = input.commands[command];
            if (c.key == Key::None) {
                ++command; // a pad's, queued below
                continue;
            }
            if (c.key != event.key || givenOnPress(c.command) != onPress)
                return;
            if (menuKey(c.command) >= 0)
                pending.push_back({Kind::MenuKey, menuKey(c.command), c.key});
            ++command;
        }
    };
    for (const KeyInput& event : input.keys) {
        if (event.action == KeyAction::Press)
            pending.push_back({Kind::KeyPress, -1, event.key});
        // The editing keys of a text field, on their press and repeats (no command of their own).
        if (event.action != KeyAction::Release && editingKey(event.key) >= 0)
            pending.push_back({Kind::MenuKey, editingKey(event.key), event.key});
        commandsOf(event);
        if (event.action == KeyAction::Release)
            pending.push_back({Kind::KeyUp, -1, event.key});
    }
    for (const CommandInput& c : input.commands) {
        if (c.key == Key::None && menuKey(c.command) >= 0)
            pending.push_back({Kind::MenuKey, menuKey(c.command), Key::None});
    }
    for (bool down : input.mouse.leftButton)
        pending.push_back({Kind::Mouse, -1, Key::None, down});
}

MenuInput MenuInputQueue::next(const InputFrame& input, bool waitingForKey)
{
    queueFrame(input);
    MenuInput out;
    // A key down in the last frame goes up in this one; only then may the next press come.
    if (heldKey >= 0) {
        heldKey = -1;
    } else {
        bool handed = false;
        while (!handed && !pending.empty()) {
            const Entry entry = pending.front();
            pending.pop_front();
            if (entry.kind == Kind::KeyUp) {
                if (entry.key == swallowedKey)
                    swallowedKey = Key::None;
            } else if (entry.key != Key::None && entry.key == swallowedKey) {
                // the new key's own commands
            } else if (entry.kind == Kind::KeyPress) {
                if (waitingForKey) {
                    out.keyPressed = entry.key;
                    swallowedKey = entry.key;
                    handed = true;
                }
            } else if (entry.kind == Kind::Mouse) {
                mouseDown = entry.down;
                handed = true;
            } else {
                heldKey = entry.menuKey;
                handed = true;
            }
        }
    }
    if (heldKey >= 0)
        out.keys[static_cast<size_t>(heldKey)] = true;
    out.mouseDown = mouseDown;
    out.mouseX = static_cast<float>(input.mouse.x);
    out.mouseY = static_cast<float>(input.mouse.y);
    out.wheel = static_cast<float>(input.mouse.wheel);
    out.text = input.text;
    return out;
}
