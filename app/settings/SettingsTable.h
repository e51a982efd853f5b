#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class SettingsReader;

// The largest window side the game asks for, in pixels: the smallest maximum viewport an
// OpenGL 4.3 driver must support. Beyond it nothing could be drawn to the whole window.
constexpr int kMaxWindowSide = 16384;

// Every key of the settings file the game reads: its type, its default as the file writes
// it, and the values the game accepts. Reading the settings, writing them back and a
// settings screen all go by this one table, so none of them can let through a value another
// would refuse.
enum class SettingType {
    Integer, // a whole number as strtol reads it with base 0 (12, 0x10, 010), nothing after it
    Real,    // a number as strtod reads it in the C locale, nothing after it; never nan or inf
    Boolean, // true, yes, on, 1 / false, no, off, 0, any letter case
    Text,    // any text, also empty
    Choice,  // one of `choices`, exactly as written there
    Keys,    // key names for the `controls` section (app/settings/KeyBindings.h); clashes are checked there
};

struct SettingKey {
    const char* section;
    const char* key;
    SettingType type;
    const char* defaultValue; // as the shipped file writes it; always accepted
    // Integer and Real: the accepted range, both ends included unless `aboveLow`, which
    // leaves `low` itself out ("above 0" for a match length).
    double low = 0.0;
    double high = 0.0;
    bool aboveLow = false;
    std::vector<std::string> choices = {}; // Choice: the words accepted
};

// The table, in the order of the shipped settings file.
const std::vector<SettingKey>& settingsTable();

// The row of a section and key (compared without regard to letter case, as the file's names
// are); nullptr for a key the game does not read.
const SettingKey* findSettingKey(const std::string& section, const std::string& key);

// True when the game takes `value` for this key as it is; otherwise false, with `problem`
// saying why in words that follow the value ("is not a whole number", "is not from 160 to
// 16384", "is not none, blue, red or both").
bool checkSettingValue(const SettingKey& setting, const std::string& value, std::string& problem);

// The one line that names a value the game does not take, e.g.
// "WARNING: settings: window.width: 0 is not from 160 to 16384; using 720". `problem` is
// written after the shown value; characters that would break the line (a value continued
// on a second line) are shown escaped.
std::string settingWarning(const std::string& section, const std::string& key, const std::string& value,
                           const std::string& problem, const std::string& used);

// What the game reads: each key's value when the file has one the game takes, else its
// default. Constructing it checks every key of the table except `controls` (the key
// bindings check those together) and writes one warning line per value not taken.
class CheckedSettings {
public:
    CheckedSettings(const SettingsReader& reader, std::ostream& warnings);

    const std::string& text(const char* section, const char* key) const;
    int integer(const char* section, const char* key) const;
    double real(const char* section, const char* key) const;
    bool boolean(const char* section, const char* key) const;

private:
    std::vector<std::string> values; // one per row of the table
};
