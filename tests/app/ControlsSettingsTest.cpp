/*
 * Tests how the [controls] section of a settings file becomes key bindings for the two cars. Each
 * case writes a section to a temporary settings.ini, reads it with readGameSettings while
 * capturing stdout, and checks the resulting key lists and the exact warning lines.
 * expectEveryKeyOnce holds every result to the same rules: each action of both cars has a key, no
 * key serves two actions, and none of the game's own keys is bound.
 */
#include "app/settings/GameSettings.h"
#include "app/settings/KeyBindings.h"
#include "app/settings/SettingsReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

// Keeping stdout as separate lines lets a case compare its warnings one by one; an empty list
// means the reading printed nothing.
struct ReadResult {
    KeyBindings bindings;
    std::vector<std::string> lines; // what the reading printed
};

// The [controls] header is added here, so callers pass only "name = keys" lines; an empty string
// gives a section with no settings, so every action takes its default.
ReadResult readControls(const std::string& section)
{
    TempDir dir;
    SettingsReader settings(dir.write("settings.ini", "[controls]\n" + section));
    // Capture covers only readGameSettings, so the lines hold just what reading the bindings
    // printed.
    testing::internal::CaptureStdout();
    ReadResult result{readGameSettings(settings).keys, {}};
    std::istringstream out(testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(out, line);)
        result.lines.push_back(line);
    return result;
}

// Whatever the file says, no key does two things and no key of the game's own is a car's.
void expectEveryKeyOnce(const KeyBindings& bindings, const std::string& context)
{
    // Maps each key to the setting name of the first action seen with it; emplace keeps that first
    // owner, so a second claim fails and reports both names.
    std::map<Key, std::string> owner;
    for (int car = 0; car < 2; ++car) {
        for (int a = 0; a < kCarActionCount; ++a) {
            const auto action = static_cast<CarAction>(a);
            EXPECT_FALSE(bindings.of(car, action).empty()) << context;
            for (Key key : bindings.of(car, action)) {
                const auto [it, fresh] = owner.emplace(key, bindingSettingName(car, action));
                EXPECT_TRUE(fresh) << context << ": " << keyName(key) << " of " << it->second << " and "
                                   << bindingSettingName(car, action);
            }
        }
    }
    // A zero count means no action of either car holds that game key.
    for (Key gameKey : {Key::Escape, Key::Enter, Key::F1, Key::P, Key::B, Key::J})
        EXPECT_EQ(owner.count(gameKey), 0u) << context << ": " << keyName(gameKey);
}

// An empty section prints nothing. Every red action must also have at least one key off the
// keypad, so a keyboard without one still drives that car.
TEST(ControlsSettings, DefaultsAreTodaysKeysAndRedNeedsNoKeypad)
{
    const ReadResult r = readControls("");
    EXPECT_TRUE(r.lines.empty());
    const KeyBindings& b = r.bindings;
    EXPECT_EQ(b.of(0, CarAction::Forward), KeyList{Key::W});
    EXPECT_EQ(b.of(0, CarAction::Boost), KeyList{Key::LeftShift});
    EXPECT_EQ(b.of(0, CarAction::Upright), KeyList{Key::V});
    EXPECT_EQ(b.of(0, CarAction::Camera), KeyList{Key::Space});
    EXPECT_EQ(b.of(1, CarAction::Jump), KeyList{Key::RightShift});
    EXPECT_EQ(b.of(1, CarAction::Upright), (KeyList{Key::KeypadEnter, Key::Delete}));
    EXPECT_EQ(b.of(1, CarAction::Camera), (KeyList{Key::Keypad0, Key::Backspace}));
    for (int a = 0; a < kCarActionCount; ++a) {
        bool offKeypad = false;
        for (Key key : b.of(1, static_cast<CarAction>(a)))
            offKeypad = offKeypad || key < Key::Keypad0 || key > Key::KeypadEqual;
        EXPECT_TRUE(offKeypad) << bindingSettingName(1, static_cast<CarAction>(a));
    }
    expectEveryKeyOnce(b, "defaults");
}

// The shipped file spells out every default: it reads as the defaults, without a warning.
TEST(ControlsSettings, ShippedFileHoldsTheDefaults)
{
    // The path is relative, so the test must run from the folder that holds assets/.
    SettingsReader settings("assets/settings.ini");
    ASSERT_EQ(settings.ParseError(), 0);
    testing::internal::CaptureStdout();
    const KeyBindings shipped = readGameSettings(settings).keys;
    // An empty capture means the shipped file draws no warning.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const KeyBindings defaults = defaultKeyBindings();
    for (int car = 0; car < 2; ++car) {
        for (int a = 0; a < kCarActionCount; ++a) {
            const auto action = static_cast<CarAction>(a);
            EXPECT_EQ(shipped.of(car, action), defaults.of(car, action)) << bindingSettingName(car, action);
            // Matching the defaults in value is not enough: each binding must also be written out
            // in the file itself.
            EXPECT_NE(settings.Get("controls", bindingSettingName(car, action), ""), "")
                << bindingSettingName(car, action) << " is not in the shipped file";
        }
    }
}

TEST(ControlsSettings, KeyNames)
{
    // name          key
    const std::pair<const char*, Key> cases[] = {
        {"W", Key::W},
        {"w", Key::W},                   // any letter case, as the settings' own names
        {"LEFT_SHIFT", Key::LeftShift},
        {"Kp_Enter", Key::KeypadEnter},
        {"0", Key::Digit0},
        {"F25", Key::F25},
        {"SHIFT", Key::None},            // not a key's name: which shift?
        {"KP ENTER", Key::None},
        {"", Key::None},
    };
    // Every name that parses must also round-trip: keyName of the key parses back to the same key,
    // whatever letter case the input used.
    for (const auto& [name, key] : cases) {
        EXPECT_EQ(keyFromName(name), key) << name;
        if (key != Key::None) {
            EXPECT_EQ(keyFromName(keyName(key)), key) << name;
        }
    }
}

// A value that cannot be used falls back to that action's default, and the warning names the keys
// used. Warnings follow the actions, not the lines of the section: with redBoost before
// blueCamera, blueCamera warns first.
TEST(ControlsSettings, ChosenKeysAndTheirFallbacks)
{
    struct Case {
        const char* section;
        std::vector<std::pair<std::string, KeyList>> expected; // setting name, its keys
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"blueForward = I\nredJump = kp_add\n",
         {{"blueForward", {Key::I}}, {"redJump", {Key::KeypadAdd}}, {"blueBackward", {Key::S}}},
         {}},
        // Swapping two keys is no clash: each named key ends up once.
        {"blueForward = S\nblueBackward = W\n",
         {{"blueForward", {Key::S}}, {"blueBackward", {Key::W}}},
         {}},
        // Several keys for one action; a key named twice in one value counts once.
        {"redUpright = END\nredCamera = K, L  K\n",
         {{"redUpright", {Key::End}}, {"redCamera", {Key::K, Key::L}}},
         {}},
        {"blueJump = JUMP\n",
         {{"blueJump", {Key::H}}},
         {"WARNING: settings: controls.blueJump: \"JUMP\" is not a key name; using H"}},
        // One unknown name spoils the whole value.
        {"redUpright = DELETE, KP_ENTRE\n",
         {{"redUpright", {Key::KeypadEnter, Key::Delete}}},
         {"WARNING: settings: controls.redUpright: \"KP_ENTRE\" is not a key name; using KP_ENTER, DELETE"}},
        {"blueBoost =\n",
         {{"blueBoost", {Key::LeftShift}}},
         {"WARNING: settings: controls.blueBoost: names no key; using LEFT_SHIFT"}},
        // A named key yields to another action's default ...
        {"blueJump = UP\n",
         {{"blueJump", {Key::H}}, {"redForward", {Key::Up}}},
         {"WARNING: settings: controls.blueJump: UP is already the key of redForward; using H"}},
        // A default written out is still a default (the shipped file lists them all).
        {"blueJump = UP\nredForward = UP\n",
         {{"blueJump", {Key::H}}, {"redForward", {Key::Up}}},
         {"WARNING: settings: controls.blueJump: UP is already the key of redForward; using H"}},
        // ... and of two actions naming one key, the later one yields.
        {"redJump = K\nblueJump = K\n",
         {{"blueJump", {Key::K}}, {"redJump", {Key::RightShift}}},
         {"WARNING: settings: controls.redJump: K is already the key of blueJump; using RIGHT_SHIFT"}},
        {"redBoost = F2\nblueCamera = escape\n",
         {{"redBoost", {Key::RightControl}}, {"blueCamera", {Key::Space}}},
         {"WARNING: settings: controls.blueCamera: ESCAPE is one of the game's own keys; using SPACE",
          "WARNING: settings: controls.redBoost: F2 is one of the game's own keys; using RIGHT_CONTROL"}},
        // A fallback can take a key back from an action that named it: each warns once.
        {"blueForward = S\nblueBackward = UP\n",
         {{"blueForward", {Key::W}}, {"blueBackward", {Key::S}}},
         {"WARNING: settings: controls.blueBackward: UP is already the key of redForward; using S",
          "WARNING: settings: controls.blueForward: S is already the key of blueBackward; using W"}},
    };
    // Each expected setting is looked up by name among both cars' actions. Comparing keyListText
    // output shows readable key names when a case fails.
    for (const Case& c : cases) {
        const ReadResult r = readControls(c.section);
        for (const auto& [setting, keys] : c.expected) {
            bool found = false;
            for (int car = 0; car < 2; ++car) {
                for (int a = 0; a < kCarActionCount; ++a) {
                    if (bindingSettingName(car, static_cast<CarAction>(a)) == setting) {
                        EXPECT_EQ(keyListText(r.bindings.of(car, static_cast<CarAction>(a))), keyListText(keys))
                            << c.section << setting;
                        found = true;
                    }
                }
            }
            // A misspelt setting name in a case fails here instead of passing unchecked.
            EXPECT_TRUE(found) << setting;
        }
        EXPECT_EQ(r.lines, c.warnings) << c.section;
        // Beyond its own expectations, every case must keep the rules shared by all bindings.
        expectEveryKeyOnce(r.bindings, c.section);
    }
}

} // namespace
