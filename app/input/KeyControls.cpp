/*
 * Turns the window's keyboard callbacks into the game's input for each frame. record, recordText
 * and holdOnly only queue events and text. read then replays that queue in order: it keeps the
 * held-key bitset, gives menu moves on presses and repeats, latches driving presses while the
 * match runs, and gives upright, camera and game commands on releases. Finally it builds each
 * player's controls tick by tick through takeControls and actionHeld, which use up the latched
 * taps. The Key values are the window's own key codes, which the compile-time checks below
 * enforce.
 */
#include "app/input/KeyControls.h"

#include <GLFW/glfw3.h>

namespace {
// Upright and Camera act only on release (see release), so their presses are never latched as
// taps.
bool isDrivingAction(CarAction action)
{
    return action != CarAction::Upright && action != CarAction::Camera;
}

// Keeps every index into the bitsets within [0, kKeyCodes), including for keys that keyOfCode
// could not name.
bool validKey(Key key)
{
    return static_cast<int>(key) >= 0 && static_cast<int>(key) < kKeyCodes;
}

// A key's number is its bit index; call this only after validKey has passed.
size_t bitOf(Key key)
{
    return static_cast<size_t>(key);
}

// The game numbers its keys as the window does: every named key checked here, once.
struct WindowKey {
    int code;
    Key key;
};
// keyOfCode searches these rows in order, and windowKeysMatch checks at compile time that every
// row's two numbers are equal.
constexpr WindowKey kWindowKeys[] = {
    {GLFW_KEY_SPACE, Key::Space},
    {GLFW_KEY_APOSTROPHE, Key::Apostrophe},
    {GLFW_KEY_COMMA, Key::Comma},
    {GLFW_KEY_MINUS, Key::Minus},
    {GLFW_KEY_PERIOD, Key::Period},
    {GLFW_KEY_SLASH, Key::Slash},
    {GLFW_KEY_0, Key::Digit0},
    {GLFW_KEY_1, Key::Digit1},
    {GLFW_KEY_2, Key::Digit2},
    {GLFW_KEY_3, Key::Digit3},
    {GLFW_KEY_4, Key::Digit4},
    {GLFW_KEY_5, Key::Digit5},
    {GLFW_KEY_6, Key::Digit6},
    {GLFW_KEY_7, Key::Digit7},
    {GLFW_KEY_8, Key::Digit8},
    {GLFW_KEY_9, Key::Digit9},
    {GLFW_KEY_SEMICOLON, Key::Semicolon},
    {GLFW_KEY_EQUAL, Key::Equal},
    {GLFW_KEY_A, Key::A},
    {GLFW_KEY_B, Key::B},
    {GLFW_KEY_C, Key::C},
    {GLFW_KEY_D, Key::D},
    {GLFW_KEY_E, Key::E},
    {GLFW_KEY_F, Key::F},
    {GLFW_KEY_G, Key::G},
    {GLFW_KEY_H, Key::H},
    {GLFW_KEY_I, Key::I},
    {GLFW_KEY_J, Key::J},
    {GLFW_KEY_K, Key::K},
    {GLFW_KEY_L, Key::L},
    {GLFW_KEY_M, Key::M},
    {GLFW_KEY_N, Key::N},
    {GLFW_KEY_O, Key::O},
    {GLFW_KEY_P, Key::P},
    {GLFW_KEY_Q, Key::Q},
    {GLFW_KEY_R, Key::R},
    {GLFW_KEY_S, Key::S},
    {GLFW_KEY_T, Key::T},
    {GLFW_KEY_U, Key::U},
    {GLFW_KEY_V, Key::V},
    {GLFW_KEY_W, Key::W},
    {GLFW_KEY_X, Key::X},
    {GLFW_KEY_Y, Key::Y},
    {GLFW_KEY_Z, Key::Z},
    {GLFW_KEY_LEFT_BRACKET, Key::LeftBracket},
    {GLFW_KEY_BACKSLASH, Key::Backslash},
    {GLFW_KEY_RIGHT_BRACKET, Key::RightBracket},
    {GLFW_KEY_GRAVE_ACCENT, Key::GraveAccent},
    {GLFW_KEY_WORLD_1, Key::World1},
    {GLFW_KEY_WORLD_2, Key::World2},
    {GLFW_KEY_ESCAPE, Key::Escape},
    {GLFW_KEY_ENTER, Key::Enter},
    {GLFW_KEY_TAB, Key::Tab},
    {GLFW_KEY_BACKSPACE, Key::Backspace},
    {GLFW_KEY_INSERT, Key::Insert},
    {GLFW_KEY_DELETE, Key::Delete},
    {GLFW_KEY_RIGHT, Key::Right},
    {GLFW_KEY_LEFT, Key::Left},
    {GLFW_KEY_DOWN, Key::Down},
    {GLFW_KEY_UP, Key::Up},
    {GLFW_KEY_PAGE_UP, Key::PageUp},
    {GLFW_KEY_PAGE_DOWN, Key::PageDown},
    {GLFW_KEY_HOME, Key::Home},
    {GLFW_KEY_END, Key::End},
    {GLFW_KEY_CAPS_LOCK, Key::CapsLock},
    {GLFW_KEY_SCROLL_LOCK, Key::ScrollLock},
    {GLFW_KEY_NUM_LOCK, Key::NumLock},
    {GLFW_KEY_PRINT_SCREEN, Key::PrintScreen},
    {GLFW_KEY_PAUSE, Key::Pause},
    {GLFW_KEY_F1, Key::F1},
    {GLFW_KEY_F2, Key::F2},
    {GLFW_KEY_F3, Key::F3},
    {GLFW_KEY_F4, Key::F4},
    {GLFW_KEY_F5, Key::F5},
    {GLFW_KEY_F6, Key::F6},
    {GLFW_KEY_F7, Key::F7},
    {GLFW_KEY_F8, Key::F8},
    {GLFW_KEY_F9, Key::F9},
    {GLFW_KEY_F10, Key::F10},
    {GLFW_KEY_F11, Key::F11},
    {GLFW_KEY_F12, Key::F12},
    {GLFW_KEY_F13, Key::F13},
    {GLFW_KEY_F14, Key::F14},
    {GLFW_KEY_F15, Key::F15},
    {GLFW_KEY_F16, Key::F16},
    {GLFW_KEY_F17, Key::F17},
    {GLFW_KEY_F18, Key::F18},
    {GLFW_KEY_F19, Key::F19},
    {GLFW_KEY_F20, Key::F20},
    {GLFW_KEY_F21, Key::F21},
    {GLFW_KEY_F22, Key::F22},
    {GLFW_KEY_F23, Key::F23},
    {GLFW_KEY_F24, Key::F24},
    {GLFW_KEY_F25, Key::F25},
    {GLFW_KEY_KP_0, Key::Keypad0},
    {GLFW_KEY_KP_1, Key::Keypad1},
    {GLFW_KEY_KP_2, Key::Keypad2},
    {GLFW_KEY_KP_3, Key::Keypad3},
    {GLFW_KEY_KP_4, Key::Keypad4},
    {GLFW_KEY_KP_5, Key::Keypad5},
    {GLFW_KEY_KP_6, Key::Keypad6},
    {GLFW_KEY_KP_7, Key::Keypad7},
    {GLFW_KEY_KP_8, Key::Keypad8},
    {GLFW_KEY_KP_9, Key::Keypad9},
    {GLFW_KEY_KP_DECIMAL, Key::KeypadDecimal},
    {GLFW_KEY_KP_DIVIDE, Key::KeypadDivide},
    {GLFW_KEY_KP_MULTIPLY, Key::KeypadMultiply},
    {GLFW_KEY_KP_SUBTRACT, Key::KeypadSubtract},
    {GLFW_KEY_KP_ADD, Key::KeypadAdd},
    {GLFW_KEY_KP_ENTER, Key::KeypadEnter},
    {GLFW_KEY_KP_EQUAL, Key::KeypadEqual},
    {GLFW_KEY_LEFT_SHIFT, Key::LeftShift},
    {GLFW_KEY_LEFT_CONTROL, Key::LeftControl},
    {GLFW_KEY_LEFT_ALT, Key::LeftAlt},
    {GLFW_KEY_LEFT_SUPER, Key::LeftSuper},
    {GLFW_KEY_RIGHT_SHIFT, Key::RightShift},
    {GLFW_KEY_RIGHT_CONTROL, Key::RightControl},
    {GLFW_KEY_RIGHT_ALT, Key::RightAlt},
    {GLFW_KEY_RIGHT_SUPER, Key::RightSuper},
    {GLFW_KEY_MENU, Key::Menu},
};

// Is constexpr so that the static_assert below can walk the whole table at compile time; it
// returns false at the first row whose numbers differ.
constexpr bool windowKeysMatch()
{
    for (const WindowKey& k : kWindowKeys) {
        if (k.code != static_cast<int>(k.key))
            return false;
    }
    return true;
}
static_assert(windowKeysMatch(), "a key's number differs from the window's code");
// Every window code up to GLFW_KEY_LAST then fits the bitsets, so a key bit sized by kKeyCodes is
// never too small.
static_assert(GLFW_KEY_LAST < kKeyCodes, "the window has keys beyond the game's numbers");

// A window's key code as the game's key; None for a code without a name.
Key keyOfCode(int code)
{
    // A linear search per event; codes with no row, such as GLFW_KEY_UNKNOWN (-1), become
    // Key::None.
    for (const WindowKey& k : kWindowKeys) {
        if (k.code == code)
            return k.key;
    }
    return Key::None;
}

// Any action besides press and repeat, GLFW_RELEASE included, counts as a release.
KeyAction actionOf(int glfwAction)
{
    switch (glfwAction) {
    case GLFW_PRESS: return KeyAction::Press;
    case GLFW_REPEAT: return KeyAction::Repeat;
    default: return KeyAction::Release;
    }
}

// Gives +1, -1, or 0 when both or neither are held; for example, forward and backward together
// give 1 - 1 = 0.
float axis(bool positive, bool negative)
{
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

// Encodes one code point as 1 to 4 UTF-8 bytes. For example, 233 (U+00E9) gives 0xC0|(233>>6) =
// 0xC3, then 0x80|(233&0x3F) = 0xA9. Values from 0x110000 up append nothing.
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
    Key key;
    Command command;
} kGameKeys[] = {
    {Key::Escape, Command::Back},
    {Key::P, Command::Pause},
    {Key::F1, Command::Help},
    {Key::Enter, Command::Confirm},
    {Key::M, Command::Mute},
    {Key::B, Command::BallToCentre},
    {Key::J, Command::KickTowardsRed},
    {Key::N, Command::KickTowardsBlue},
    {Key::F2, Command::ToggleFrameRate},
    {Key::F3, Command::ToggleWireframe},
    {Key::F4, Command::ToggleOverlay},
    {Key::F8, Command::ToggleFrustumCulling},
    {Key::F9, Command::ToggleFaceCulling},
};

// The first matching row wins; on false, `command` is left as it was.
bool gameKeyCommand(Key key, Command& command)
{
    for (const auto& gameKey : kGameKeys) {
        if (gameKey.key == key) {
            command = gameKey.command;
            return true;
        }
    }
    return false;
}

// The bitsets start cleared, so no key counts as held or tapped.
KeyControls::KeyControls() : keys(defaultKeyBindings())
{
}

// Taps latched under the old bindings are dropped, while `down` is kept, so keys physically held
// stay held.
void KeyControls::setBindings(const KeyBindings& bindings)
{
    keys = bindings;
    pressedSinceTick.reset();
}

// The code is converted at once; an unnamed key is still stored as Key::None, so read passes it on
// in input.keys but changes no state for it.
void KeyControls::record(int key, int action)
{
    recorded.push_back({keyOfCode(key), actionOf(action)});
}

// Releases are recorded before presses, so a frame never sees more keys held than the old and new
// sets share. Codes out of range are ignored, and a key already held by the script is not pressed
// again.
void KeyControls::holdOnly(const std::set<int>& keysHeld)
{
    for (size_t key = 0; key < scriptedDown.size(); ++key) {
        if (scriptedDown[key] && keysHeld.count(static_cast<int>(key)) == 0) {
            record(static_cast<int>(key), GLFW_RELEASE);
            scriptedDown[key] = false;
        }
    }
    for (int key : keysHeld) {
        if (key >= 0 && key < kKeyCodes && !scriptedDown[static_cast<size_t>(key)]) {
            record(key, GLFW_PRESS);
            scriptedDown[static_cast<size_t>(key)] = true;
        }
    }
}

// The text builds up as UTF-8 until read moves it into the frame.
void KeyControls::recordText(unsigned codepoint)
{
    appendUtf8(text, codepoint);
}

// Returns false for a key outside the bitsets rather than indexing past them.
bool KeyControls::held(Key key) const
{
    return validKey(key) && down[bitOf(key)];
}

void KeyControls::clearTaps()
{
    pressedSinceTick.reset();
}

// A key bound to a car returns here even when it also has a game command, so the binding shadows
// the game key. A driving key's release gives nothing, and game commands carry player -1.
void KeyControls::release(Key key, InputFrame& input) const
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

// Commands are pushed in event order and name their key, which menus rely on to pair each command
// with the event that gave it.
void KeyControls::read(InputFrame& input, bool matchRuns)
{
    // Every event reaches input.keys, named or not, before the validity check.
    for (const KeyInput& event : recorded) {
        input.keys.push_back(event);
        const Key key = event.key;
        if (!validKey(key))
            continue;
        const size_t bit = bitOf(key);
        // Arrow moves are given on presses and repeats alike, so holding an arrow keeps moving a
        // menu.
        if (event.action != KeyAction::Release) {
            // Menus move on a press and on its repeats; the arrows are also red's driving keys.
            const Command moves[] = {Command::Up, Command::Down, Command::Left, Command::Right};
            const Key arrows[] = {Key::Up, Key::Down, Key::Left, Key::Right};
            for (int i = 0; i < 4; ++i) {
                if (key == arrows[i])
                    input.commands.push_back({moves[i], -1, key});
            }
        }
        // Only a press sets `down`; a repeat leaves it as it is.
        if (event.action == KeyAction::Press) {
            down[bit] = true;
            // Any key ends the help shown for the first kick-off; F1 acts on its release.
            if (key != Key::F1)
                input.anyPress = true;
            int player = 0;
            CarAction action = CarAction::Forward;
            // While the match does not run, driving presses are not latched, so a tap made during
            // a pause never acts later.
            if (matchRuns && keys.find(key, player, action) && isDrivingAction(action))
                pressedSinceTick[bit] = true;
        } else if (event.action == KeyAction::Release) {
            down[bit] = false;
            release(key, input);
        }
    }
    // The queue and text are emptied only after they are copied, so the next frame starts empty.
    recorded.clear();
    input.text += text;
    text.clear();

    // The first takeControls call of the frame uses up the latched taps. For example, with ticks =
    // 3 and W tapped within the frame, forward is 1 in tick 0 and 0 in ticks 1 and 2. With ticks =
    // 0 no controls are built and taps stay latched for the next frame.
    for (int player = 0; player < kPlayers; ++player) {
        input.controls[player].clear();
        for (int tick = 0; tick < input.ticks; ++tick)
            input.controls[player].push_back(takeControls(player));
    }
}

// Held now, or pressed since the last tick; takes the presses.
bool KeyControls::actionHeld(int player, CarAction action)
{
    // Every bound key's latch is cleared, not just up to the first held one, so two keys on one
    // action both have their taps used up.
    bool isHeld = false;
    for (Key key : keys.of(player, action)) {
        if (!validKey(key))
            continue;
        const size_t bit = bitOf(key);
        isHeld = isHeld || down[bit] || pressedSinceTick[bit];
        pressedSinceTick[bit] = false;
    }
    return isHeld;
}

// Each action is asked once per tick, so each latch is taken once. Steer is positive to the right
// and throttle positive forward.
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
