#include "app/settings/KeyBindings.h"

#include "app/settings/SettingsReader.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cctype>
#include <iostream>

namespace {
struct NamedKey {
    const char* name;
    int key;
};

#define OVU_KEY(name) {#name, GLFW_KEY_##name}
constexpr NamedKey kKeyNames[] = {
    OVU_KEY(SPACE), OVU_KEY(APOSTROPHE), OVU_KEY(COMMA), OVU_KEY(MINUS), OVU_KEY(PERIOD), OVU_KEY(SLASH),
    OVU_KEY(0), OVU_KEY(1), OVU_KEY(2), OVU_KEY(3), OVU_KEY(4), OVU_KEY(5), OVU_KEY(6), OVU_KEY(7), OVU_KEY(8),
    OVU_KEY(9), OVU_KEY(SEMICOLON), OVU_KEY(EQUAL),
    OVU_KEY(A), OVU_KEY(B), OVU_KEY(C), OVU_KEY(D), OVU_KEY(E), OVU_KEY(F), OVU_KEY(G), OVU_KEY(H), OVU_KEY(I),
    OVU_KEY(J), OVU_KEY(K), OVU_KEY(L), OVU_KEY(M), OVU_KEY(N), OVU_KEY(O), OVU_KEY(P), OVU_KEY(Q), OVU_KEY(R),
    OVU_KEY(S), OVU_KEY(T), OVU_KEY(U), OVU_KEY(V), OVU_KEY(W), OVU_KEY(X), OVU_KEY(Y), OVU_KEY(Z),
    OVU_KEY(LEFT_BRACKET), OVU_KEY(BACKSLASH), OVU_KEY(RIGHT_BRACKET), OVU_KEY(GRAVE_ACCENT), OVU_KEY(WORLD_1),
    OVU_KEY(WORLD_2), OVU_KEY(ESCAPE), OVU_KEY(ENTER), OVU_KEY(TAB), OVU_KEY(BACKSPACE), OVU_KEY(INSERT),
    OVU_KEY(DELETE), OVU_KEY(RIGHT), OVU_KEY(LEFT), OVU_KEY(DOWN), OVU_KEY(UP), OVU_KEY(PAGE_UP),
    OVU_KEY(PAGE_DOWN), OVU_KEY(HOME), OVU_KEY(END), OVU_KEY(CAPS_LOCK), OVU_KEY(SCROLL_LOCK), OVU_KEY(NUM_LOCK),
    OVU_KEY(PRINT_SCREEN), OVU_KEY(PAUSE),
    OVU_KEY(F1), OVU_KEY(F2), OVU_KEY(F3), OVU_KEY(F4), OVU_KEY(F5), OVU_KEY(F6), OVU_KEY(F7), OVU_KEY(F8),
    OVU_KEY(F9), OVU_KEY(F10), OVU_KEY(F11), OVU_KEY(F12), OVU_KEY(F13), OVU_KEY(F14), OVU_KEY(F15),
    OVU_KEY(F16), OVU_KEY(F17), OVU_KEY(F18), OVU_KEY(F19), OVU_KEY(F20), OVU_KEY(F21), OVU_KEY(F22),
    OVU_KEY(F23), OVU_KEY(F24), OVU_KEY(F25),
    OVU_KEY(KP_0), OVU_KEY(KP_1), OVU_KEY(KP_2), OVU_KEY(KP_3), OVU_KEY(KP_4), OVU_KEY(KP_5), OVU_KEY(KP_6),
    OVU_KEY(KP_7), OVU_KEY(KP_8), OVU_KEY(KP_9), OVU_KEY(KP_DECIMAL), OVU_KEY(KP_DIVIDE), OVU_KEY(KP_MULTIPLY),
    OVU_KEY(KP_SUBTRACT), OVU_KEY(KP_ADD), OVU_KEY(KP_ENTER), OVU_KEY(KP_EQUAL),
    OVU_KEY(LEFT_SHIFT), OVU_KEY(LEFT_CONTROL), OVU_KEY(LEFT_ALT), OVU_KEY(LEFT_SUPER), OVU_KEY(RIGHT_SHIFT),
    OVU_KEY(RIGHT_CONTROL), OVU_KEY(RIGHT_ALT), OVU_KEY(RIGHT_SUPER), OVU_KEY(MENU),
};
#undef OVU_KEY

// Keys the game itself acts on (quit, help, pause, sound, the debug and ball keys); a car
// action on one of them would do both.
constexpr int kGameKeys[] = {
    GLFW_KEY_ESCAPE, GLFW_KEY_ENTER, GLFW_KEY_F1, GLFW_KEY_F2, GLFW_KEY_F3, GLFW_KEY_F4, GLFW_KEY_F8, GLFW_KEY_F9,
    GLFW_KEY_B, GLFW_KEY_J, GLFW_KEY_N, GLFW_KEY_P, GLFW_KEY_M,
};

constexpr const char* kActionNames[kCarActionCount] = {"Forward", "Backward", "Left", "Right",
                                                       "Boost",   "Jump",     "Upright", "Camera"};

bool isGameKey(int key)
{
    return std::find(std::begin(kGameKeys), std::end(kGameKeys), key) != std::end(kGameKeys);
}

// One action's keys while the section is read: from the file, or its defaults.
struct Choice {
    KeyList keys;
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
    const int index = car * kCarActionCount + action;
    for (int key : choices[car][action].keys) {
        if (isGameKey(key)) {
            problem = keyName(key) + " is one of the game's own keys";
            return true;
        }
        for (int otherIndex = 0; otherIndex < 2 * kCarActionCount; ++otherIndex) {
            if (otherIndex == index)
                continue;
            const int otherCar = otherIndex / kCarActionCount;
            const int otherAction = otherIndex % kCarActionCount;
            const Choice& other = choices[otherCar][otherAction];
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

std::string keyRefusal(const KeyBindings& bindings, int car, CarAction action, int key)
{
    if (keyName(key).empty())
        return "that key has no name the settings can hold";
    if (isGameKey(key))
        return keyName(key) + " is one of the game's own keys";
    int otherCar = 0;
    CarAction otherAction = CarAction::Forward;
    if (bindings.find(key, otherCar, otherAction) && (otherCar != car || otherAction != action))
        return keyName(key) + " is already the key of " + bindingSettingName(otherCar, otherAction);
    return "";
}

bool parseKeyList(const std::string& value, KeyList& keys, std::string& problem)
{
    std::string name;
    auto flush = [&] {
        if (name.empty())
            return true;
        const int key = keyFromName(name);
        if (key < 0) {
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
    if (!flush())
        return false;
    if (keys.empty()) {
        problem = "names no key";
        return false;
    }
    return true;
}

bool KeyBindings::find(int key, int& car, CarAction& action) const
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
    b.keys[0] = {KeyList{GLFW_KEY_W}, {GLFW_KEY_S}, {GLFW_KEY_A}, {GLFW_KEY_D}, {GLFW_KEY_LEFT_SHIFT},
                 {GLFW_KEY_H}, {GLFW_KEY_V}, {GLFW_KEY_SPACE}};
    b.keys[1] = {KeyList{GLFW_KEY_UP}, {GLFW_KEY_DOWN}, {GLFW_KEY_LEFT}, {GLFW_KEY_RIGHT}, {GLFW_KEY_RIGHT_CONTROL},
                 {GLFW_KEY_RIGHT_SHIFT}, {GLFW_KEY_KP_ENTER, GLFW_KEY_DELETE}, {GLFW_KEY_KP_0, GLFW_KEY_BACKSPACE}};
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

    KeyBindings bindings;
    for (int car = 0; car < 2; ++car) {
        for (int a = 0; a < kCarActionCount; ++a)
            bindings.keys[car][a] = choices[car][a].keys;
    }
    return bindings;
}

std::string bindingSettingName(int car, CarAction action)
{
    return std::string(car == 0 ? "blue" : "red") + kActionNames[static_cast<int>(action)];
}

int keyFromName(const std::string& name)
{
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const NamedKey& k : kKeyNames) {
        if (upper == k.name)
            return k.key;
    }
    return -1;
}

std::string keyName(int key)
{
    for (const NamedKey& k : kKeyNames) {
        if (key == k.key)
            return k.name;
    }
    return "";
}

std::string keyListText(const KeyList& keys)
{
    std::string text;
    for (int key : keys) {
        if (!text.empty())
            text += ", ";
        text += keyName(key);
    }
    return text;
}
