#pragma once

#include "app/settings/KeyBindings.h"

#include <string>

// Key and action names as a player reads them on the settings page and in its messages, not as
// the settings file spells them: "Right Ctrl", "Keypad Enter", "Page Up", ",", "W".

// The key's name for a player; "" for a key without a name.
std::string keyLabel(Key key);
// A car's action for a player: "Jump (blue)", "Forward (red)".
std::string actionLabel(int car, CarAction action);
// The action alone: "Jump".
const char* actionWord(CarAction action);
