#pragma once

#include "app/input/Key.h"

#include <array>
#include <string>
#include <vector>

class SettingsReader;

// What a player does with a car's keys. Driving actions act every tick their key is held;
// Upright and Camera act once, when their key is released.
enum class CarAction { Forward, Backward, Left, Right, Boost, Jump, Upright, Camera };
constexpr int kCarActionCount = 8;

using KeyList = std::vector<Key>; // any of them does the action

// Which keys do what for each car (0 blue, 1 red), as the `controls` section of the settings
// chose them. No key belongs to two actions or to one of the game's own keys.
struct KeyBindings {
    std::array<std::array<KeyList, kCarActionCount>, 2> keys;

    const KeyList& of(int car, CarAction action) const
    {
        return keys[car][static_cast<int>(action)];
    }
    // The car and action a key belongs to; false for a key of no car.
    bool find(Key key, int& car, CarAction& action) const;
};

// Today's keys: W S A D, Left Shift, H, V, Space for blue; the arrows, Right Ctrl, Right Shift,
// keypad Enter or Delete, keypad 0 or Backspace for red (every red action has a key off the
// keypad too).
KeyBindings defaultKeyBindings();

// The `controls` section: `blueForward = W`, `redUpright = KP_ENTER, DELETE`, ... An action
// whose value names an unknown key, no key, or a key that another action or the game itself
// already uses keeps its default keys, with one warning line on standard output.
KeyBindings readKeyBindings(const SettingsReader& settings);

// Why `key` cannot become the only key of the car's action: "" when it can; otherwise one of
// "ESCAPE is one of the game's own keys", "UP is already the key of redForward".
std::string keyRefusal(const KeyBindings& bindings, int car, CarAction action, Key key);

// The settings key of an action, e.g. "blueForward" or "redCamera".
std::string bindingSettingName(int car, CarAction action);

// The settings' names of the keys ("W", "LEFT_SHIFT", "KP_ENTER"), any letter case; None for
// a name that is no key.
Key keyFromName(const std::string& name);
// The name of a key, or "" for a key without one.
std::string keyName(Key key);
// The key names of a value, split at commas and white space; false (with the problem, e.g.
// "\"JUMP\" is not a key name") for a value that names no key or an unknown one.
bool parseKeyList(const std::string& value, KeyList& keys, std::string& problem);
// "KP_ENTER, DELETE"
std::string keyListText(const KeyList& keys);
