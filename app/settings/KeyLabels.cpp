/*
 * Turns keys and actions into the text a player reads. keyLabel takes the settings name from
 * keyName, uses a fixed spelling when kSpellings has one, and otherwise rewrites the name word by
 * word; actionLabel adds the car's colour to the action's word.
 */
#include "app/settings/KeyLabels.h"

#include <cctype>
#include <cstring>

namespace {

// The settings' names whose words alone do not say it: punctuation, the keypad's signs,
// abbreviations players know from their keyboards.
struct Spelling {
    const char* name;
    const char* label;
};
// Checked before words(), so a listed name never goes through the word rewrite: "LEFT_CONTROL"
// gives "Left Ctrl", not "Left Control".
constexpr Spelling kSpellings[] = {
    {"APOSTROPHE", "'"},   {"COMMA", ","},      {"MINUS", "-"},         {"PERIOD", "."},
    {"SLASH", "/"},        {"SEMICOLON", ";"},  {"EQUAL", "="},         {"LEFT_BRACKET", "["},
    {"BACKSLASH", "\\"},   {"RIGHT_BRACKET", "]"}, {"GRAVE_ACCENT", "`"}, {"WORLD_1", "Extra 1"},
    {"WORLD_2", "Extra 2"}, {"KP_DECIMAL", "Keypad ."}, {"KP_DIVIDE", "Keypad /"}, {"KP_MULTIPLY", "Keypad *"},
    {"KP_SUBTRACT", "Keypad -"}, {"KP_ADD", "Keypad +"}, {"KP_EQUAL", "Keypad ="}, {"LEFT_CONTROL", "Left Ctrl"},
    {"RIGHT_CONTROL", "Right Ctrl"},
};

const char* const kActionWords[kCarActionCount] = {"Forward", "Backward", "Left", "Right",
                                                   "Boost",   "Jump",     "Upright", "Camera"};

// "PAGE_UP" -> "Page Up", "KP_7" -> "Keypad 7".
std::string words(const std::string& name)
{
    std::string text;
    std::string rest = name;
    // rfind at position 0 is a prefix test: only a name beginning "KP_" gets "Keypad " and loses
    // those three characters, so "KP_ENTER" becomes "Keypad Enter".
    if (rest.rfind("KP_", 0) == 0) {
        text = "Keypad ";
        rest = rest.substr(3);
    }
    bool wordStart = true;
    for (char c : rest) {
        if (c == '_') {
            text += ' ';
            wordStart = true;
            continue;
        }
        const unsigned char u = static_cast<unsigned char>(c);
        // The first character of each word goes upper case, the rest lower: "CAPS_LOCK" becomes
        // "Caps Lock", while "F12" stays "F12".
        text += static_cast<char>(wordStart ? std::toupper(u) : std::tolower(u));
        wordStart = false;
    }
    return text;
}

}

std::string keyLabel(Key key)
{
    const std::string name = keyName(key);
    if (name.empty())
        return "";
    for (const Spelling& s : kSpellings) {
        if (name == s.name)
            return s.label;
    }
    return words(name);
}

const char* actionWord(CarAction action)
{
    return kActionWords[static_cast<int>(action)];
}

std::string actionLabel(int car, CarAction action)
{
    // Car 0 is blue and any other value is red.
    return std::string(actionWord(action)) + (car == 0 ? " (blue)" : " (red)");
}
