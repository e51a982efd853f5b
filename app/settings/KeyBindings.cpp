/*
 * Turns the `controls` section into each car's key lists and translates between keys and their
 * settings names. readKeyBindings starts every action from defaultKeyBindings, replaces it with a
 * value parsed from the file, then repeatedly sends clashing file choices back to their defaults
 * until no clash remains. kKeyNames is the one table behind keyFromName and keyName, so a key
 * without a row there can neither be read from the file nor be named. keyRefusal applies the same
 * game-key and single-owner rules to one key chosen at run time.
 */
#include "app/settings/KeyBindings.h"

#include "app/settings/SettingsReader.h"

#include <algorithm>
#include <cctype>
#include <iostream>

namespace {
// One row of the name table; the name is stored in upper case because keyFromName upper-cases the
// text before comparing.
struct NamedKey {
    const char* name;
    Key key;
};

// Both keyFromName and keyName walk this table from the top. keyName of a key with no row gives
// "", which keyRefusal turns into a refusal.
constexpr NamedKey kKeyNames[] = {
    {"SPACE", Key::Space},
    {"APOSTROPHE", Key::Apostrophe},
    {"COMMA", Key::Comma},
    {"MINUS", Key::Minus},
    {"PERIOD", Key::Period},
    {"SLASH", Key::Slash},
    {"0", Key::Digit0},
    {"1", Key::Digit1},
    {"2", Key::Digit2},
    {"3", Key::Digit3},
    {"4", Key::Digit4},
    {"5", Key::Digit5},
    {"6", Key::Digit6},
    {"7", Key::Digit7},
    {"8", Key::Digit8},
    {"9", Key::Digit9},
    {"SEMICOLON", Key::Semicolon},
    {"EQUAL", Key::Equal},
    {"A", Key::A},
    {"B", Key::B},
    {"C", Key::C},
    {"D", Key::D},
    {"E", Key::E},
    {"F", Key::F},
    {"G", Key::G},
    {"H", Key::H},
    {"I", Key::I},
    {"J", Key::J},
    {"K", Key::K},
    {"L", Key::L},
    {"M", Key::M},
    {"N", Key::N},
    {"O", Key::O},
    {"P", Key::P},
    {"Q", Key::Q},
    {"R", Key::R},
    {"S", Key::S},
    {"T", Key::T},
    {"U", Key::U},
    {"V", Key::V},
    {"W", Key::W},
    {"X", Key::X},
    {"Y", Key::Y},
    {"Z", Key::Z},
    {"LEFT_BRACKET", Key::LeftBracket},
    {"BACKSLASH", Key::Backslash},
    {"RIGHT_BRACKET", Key::RightBracket},
    {"GRAVE_ACCENT", Key::GraveAccent},
    {"WORLD_1", Key::World1},
    {"WORLD_2", Key::World2},
    {"ESCAPE", Key::Escape},
    {"ENTER", Key::Enter},
    {"TAB", Key::Tab},
    {"BACKSPACE", Key::Backspace},
    {"INSERT", Key::Insert},
    {"DELETE", Key::Delete},
    {"RIGHT", Key::Right},
    {"LEFT", Key::Left},
    {"DOWN", Key::Down},
    {"UP", Key::Up},
    {"PAGE_UP", Key::PageUp},
    {"PAGE_DOWN", Key::PageDown},
    {"HOME", Key::Home},
    {"END", Key::End},
    {"CAPS_LOCK", Key::CapsLock},
    {"SCROLL_LOCK", Key::ScrollLock},
    {"NUM_LOCK", Key::NumLock},
    {"PRINT_SCREEN", Key::PrintScreen},
    {"PAUSE", Key::Pause},
    {"F1", Key::F1},
    {"F2", Key::F2},
    {"F3", Key::F3},
    {"F4", Key::F4},
    {"F5", Key::F5},
    {"F6", Key::F6},
    {"F7", Key::F7},
    {"F8", Key::F8},
    {"F9", Key::F9},
    {"F10", Key::F10},
    {"F11", Key::F11},
    {"F12", Key::F12},
    {"F13", Key::F13},
    {"F14", Key::F14},
    {"F15", Key::F15},
    {"F16", Key::F16},
    {"F17", Key::F17},
    {"F18", Key::F18},
    {"F19", Key::F19},
    {"F20", Key::F20},
    {"F21", Key::F21},
    {"F22", Key::F22},
    {"F23", Key::F23},
    {"F24", Key::F24},
    {"F25", Key::F25},
    {"KP_0", Key::Keypad0},
    {"KP_1", Key::Keypad1},
    {"KP_2", Key::Keypad2},
    {"KP_3", Key::Keypad3},
    {"KP_4", Key::Keypad4},
    {"KP_5", Key::Keypad5},
    {"KP_6", Key::Keypad6},
    {"KP_7", Key::Keypad7},
    {"KP_8", Key::Keypad8},
    {"KP_9", Key::Keypad9},
    {"KP_DECIMAL", Key::KeypadDecimal},
    {"KP_DIVIDE", Key::KeypadDivide},
    {"KP_MULTIPLY", Key::KeypadMultiply},
    {"KP_SUBTRACT", Key::KeypadSubtract},
    {"KP_ADD", Key::KeypadAdd},
    {"KP_ENTER", Key::KeypadEnter},
    {"KP_EQUAL", Key::KeypadEqual},
    {"LEFT_SHIFT", Key::LeftShift},
    {"LEFT_CONTROL", Key::LeftControl},
    {"LEFT_ALT", Key::LeftAlt},
    {"LEFT_SUPER", Key::LeftSuper},
    {"RIGHT_SHIFT", Key::RightShift},
    {"RIGHT_CONTROL", Key::RightControl},
    {"RIGHT_ALT", Key::RightAlt},
    {"RIGHT_SUPER", Key::RightSuper},
    {"MENU", Key::Menu},
};

// Keys the game itself acts on (quit, help, pause, sound, the debug and ball keys); a car
// action on one of them would do both.
constexpr Key kGameKeys[] = {
    Key::Escape, Key::Enter, Key::F1, Key::F2, Key::F3, Key::F4, Key::F8, Key::F9,
    Key::B, Key::J, Key::N, Key::P, Key::M,
};

// Indexed by the CarAction value, so the order must match the enum: bindingSettingName(1,
// CarAction::Jump) gives "red" + "Jump" = "redJump".
constexpr const char* kActionNames[kCarActionCount] = {"Forward", "Backward", "Left", "Right",
                                                       "Boost",   "Jump",     "Upright", "Camera"};

bool isGameKey(Key key)
{
    return std::find(std::begin(kGameKeys), std::end(kGameKeys), key) != std::end(kGameKeys);
}

// One action's keys while the section is read: from the file, or its defaults.
struct Choice {
    KeyList keys;
    // True only when the file named keys that differ from the defaults; only such choices are
    // checked for clashes and can be sent back to the defaults.
    bool fromFile = false;
};

// The value is part of `problem` here: a clash names the key, not the whole value.
void warn(int car, CarAction action, const std::string& problem, const KeyList& defaults)
{
    std::cout << "WARNING: settings: controls." << bindingSettingName(car, action) << ": " << problem << "; using "
              << keyListText(defaults) << std::endl;
}

// What stops a chosen key: one of the game's own keys, or a key that another action keeps.
// Of two actions that name one key in the file, the later one yields; a named key always
// yields to a default (so the defaults stay a complete set of keys).
bool findClash(const std::array<std::array<Choice, kCarActionCount>, 2>& choices, int car, int action,
               std::string& problem)
{
    // A flat index over both cars, blue actions 0..7 and red 8..15 (red Boost is 1*8+4 = 12); this
    // order decides which of two file choices yields.
    const int index = car * kCarActionCount + action;
    for (Key key : choices[car][action].keys) {
        if (isGameKey(key)) {
            problem = keyName(key) + " is one of the game's own keys";
            return true;
        }
        // Each key is compared with the other fifteen choices of both cars.
        for (int otherIndex = 0; otherIndex < 2 * kCarActionCount; ++otherIndex) {
            if (otherIndex == index)
                continue;
            const int otherCar = otherIndex / kCarActionCount;
            const int otherAction = otherIndex % kCarActionCount;
            const Choice& other = choices[otherCar][otherAction];
            // A later file choice is skipped, so when two file choices share a key only the later
            // one finds the clash and the earlier keeps it. Defaults are never skipped: blueJump =
            // UP (index 5) meets redForward's default Up (index 8) and reverts to H.
            if (other.fromFile && otherIndex > index)
                continue;
            if (std::find(other.keys.begin(), other.keys.end(), key) != other.keys.end()) {
                problem = keyName(key) + " is already the key of " +
                          bindingSettingName(otherCar, static_cast<CarAction>(otherAction));
                return true;
            }
        }
    }
    return false;
}
}

std::string keyRefusal(const KeyBindings& bindings, int car, CarAction action, Key key)
{
    // A key with no row in kKeyNames has no text the settings could hold, so it is refused before
    // any other check.
    if (keyName(key).empty())
        return "that key has no name the settings can hold";
    if (isGameKey(key))
        return keyName(key) + " is one of the game's own keys";
    int otherCar = 0;
    CarAction otherAction = CarAction::Forward;
    // Unlike findClash there is no file-or-default order here: any other action holding the key
    // refuses it, while the action's own current key is allowed.
    if (bindings.find(key, otherCar, otherAction) && (otherCar != car || otherAction != action))
        return keyName(key) + " is already the key of " + bindingSettingName(otherCar, otherAction);
    return "";
}

// Every comma or white space character ends a name; runs of separators give empty names, which
// flush skips, so "W,, S" reads as W and S. A repeated key is kept once, in first-seen order. On
// failure `keys` may already hold the names read before the bad one.
bool parseKeyList(const std::string& value, KeyList& keys, std::string& problem)
{
    std::string name;
    auto flush = [&] {
        if (name.empty())
            return true;
        const Key key = keyFromName(name);
        if (key == Key::None) {
            problem = "\"" + name + "\" is not a key name";
            return false;
        }
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            keys.push_back(key);
        name.clear();
        return true;
    };
    for (char c : value) {
        if (c == ',' || std::isspace(static_cast<unsigned char>(c))) {
            if (!flush())
                return false;
        } else {
            name += c;
        }
    }
    // Flushes a last name that no separator follows.
    if (!flush())
        return false;
    // An empty value, or one of separators alone, reaches here with no key.
    if (keys.empty()) {
        problem = "names no key";
        return false;
    }
    return true;
}

// Blue is searched before red and actions in enum order; the first owner found is returned.
bool KeyBindings::find(Key key, int& car, CarAction& action) const
{
    for (int c = 0; c < 2; ++c) {
        for (int a = 0; a < kCarActionCount; ++a) {
            const KeyList& list = keys[c][a];
            if (std::find(list.begin(), list.end(), key) != list.end()) {
                car = c;
                action = static_cast<CarAction>(a);
                return true;
            }
        }
    }
    return false;
}

KeyBindings defaultKeyBindings()
{
    KeyBindings b;
    // forward, backward, left, right, boost, jump, upright, camera
    b.keys[0] = {KeyList{Key::W}, {Key::S}, {Key::A}, {Key::D}, {Key::LeftShift}, {Key::H}, {Key::V}, {Key::Space}};
    // Each red action with a keypad key has a second key off the keypad, Delete or Backspace.
    b.keys[1] = {KeyList{Key::Up},        {Key::Down},       {Key::Left},
                 {Key::Right},            {Key::RightControl}, {Key::RightShift},
                 {Key::KeypadEnter, Key::Delete}, {Key::Keypad0, Key::Backspace}};
    return b;
}

KeyBindings readKeyBindings(const SettingsReader& settings)
{
    const KeyBindings defaults = defaultKeyBindings();
    // A value never begins with a newline, so this tells a missing key from an empty value.
    const std::string missing = "\n";

    std::array<std::array<Choice, kCarActionCount>, 2> choices;
    for (int car = 0; car < 2; ++car) {
        for (int a = 0; a < kCarActionCount; ++a) {
            const auto action = static_cast<CarAction>(a);
            Choice& choice = choices[car][a];
            choice.keys = defaults.of(car, action);
            const std::string value = settings.Get("controls", bindingSettingName(car, action), missing);
            if (value == missing)
                continue;
            KeyList keys;
            std::string problem;
            // A value that fails to parse leaves the defaults in place with fromFile false, so the
            // clash pass never looks at it.
            if (parseKeyList(value, keys, problem)) {
                // A default named as such (the shipped file names them all) stays a default.
                choice.fromFile = keys != choice.keys;
                choice.keys = keys;
            } else {
                warn(car, action, problem, choice.keys);
            }
        }
    }

    // Each pass sends at least one named action back to its defaults, so this ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (int car = 0; car < 2; ++car) {
            for (int a = 0; a < kCarActionCount; ++a) {
                Choice& choice = choices[car][a];
                std::string problem;
                // Passes repeat because a revert can create a new clash with a choice already
                // checked: with blueBoost = H and blueJump = ESCAPE, the first pass keeps
                // blueBoost (H is free) and then reverts blueJump to its default H; the second
                // pass finds H clashing with that default and reverts blueBoost to LEFT_SHIFT.
                if (choice.fromFile && findClash(choices, car, a, problem)) {
                    const auto action = static_cast<CarAction>(a);
                    choice.keys = defaults.of(car, action);
                    choice.fromFile = false;
                    warn(car, action, problem, choice.keys);
                    changed = true;
                }
            }
        }
    }

    // Only the keys are copied out; fromFile is needed only while clashes are resolved.
    KeyBindings bindings;
    for (int car = 0; car < 2; ++car) {
        for (int a = 0; a < kCarActionCount; ++a)
            bindings.keys[car][a] = choices[car][a].keys;
    }
    return bindings;
}

std::string bindingSettingName(int car, CarAction action)
{
    // Car 0 is blue and any other value is red.
    return std::string(car == 0 ? "blue" : "red") + kActionNames[static_cast<int>(action)];
}

Key keyFromName(const std::string& name)
{
    // Upper-casing lets "kp_enter" and "Kp_Enter" both match the table's "KP_ENTER".
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const NamedKey& k : kKeyNames) {
        if (upper == k.name)
            return k.key;
    }
    return Key::None;
}

std::string keyName(Key key)
{
    for (const NamedKey& k : kKeyNames) {
        if (key == k.key)
            return k.name;
    }
    // Also the answer for Key::None, which has no row.
    return "";
}

// Joins names with ", ": {KeypadEnter, Delete} gives "KP_ENTER, DELETE", the form used in warning
// lines.
std::string keyListText(const KeyList& keys)
{
    std::string text;
    for (Key key : keys) {
        if (!text.empty())
            text += ", ";
        text += keyName(key);
    }
    return text;
}
