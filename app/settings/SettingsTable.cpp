/*
 * Holds the one table of settings keys, built on first use, and the checks that reading and
 * writing settings apply against it. findSettingKey and CheckedSettings::text both walk the table
 * row by row, matching section and key without regard to letter case. checkSettingValue decides by
 * the row's type: numbers must be read whole by strtol or by a C-locale strtod_l and fall in the
 * row's range; Boolean and Choice values must be one of fixed words; Keys text goes to
 * parseKeyList. CheckedSettings keeps one string per row in table order, so a row's index is also
 * its index in values, and the typed getters parse that string again on each call.
 */
#include "app/settings/SettingsTable.h"

#include "app/settings/KeyBindings.h"
#include "app/settings/SettingsReader.h"

#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <ostream>
#include <sstream>
#include <strings.h>

namespace {
// A numeric row; with aboveLow set, low itself is refused, so the accepted range is low < value <=
// high.
SettingKey number(const char* section, const char* key, SettingType type, const char* defaultValue, double low,
                  double high, bool aboveLow = false)
{
    return {section, key, type, defaultValue, low, high, aboveLow};
}

// A row with no range and no choices; low and high stay 0.0, which checkSettingValue reads only
// for Integer and Real, so this suits the Text, Boolean and Keys rows.
SettingKey plain(const char* section, const char* key, SettingType type, const char* defaultValue)
{
    return {section, key, type, defaultValue};
}

// The zeros and false only fill the places before `choices`, which comes last in the aggregate.
SettingKey choice(const char* section, const char* key, const char* defaultValue, std::vector<std::string> words)
{
    return {section, key, SettingType::Choice, defaultValue, 0.0, 0.0, false, std::move(words)};
}

// Below 160 pixels a view's scoreboard and texts no longer fit.
constexpr double kSmallestWindowSide = 160;

// Each default here must pass checkSettingValue for its own row, because CheckedSettings falls
// back to it whenever the file's value is refused.
std::vector<SettingKey> makeTable()
{
    using T = SettingType;
    return {
        number("window", "width", T::Integer, "720", kSmallestWindowSide, kMaxWindowSide),
        number("window", "height", T::Integer, "680", kSmallestWindowSide, kMaxWindowSide),
        plain("window", "title", T::Text, "Ovu"),
        plain("window", "fullscreen", T::Boolean, "false"),
        number("window", "refresh rate", T::Integer, "60", 1, 1000),          // Hz
        number("window", "brightness", T::Real, "1.0", 0, 10),                // times the normal ambient light
        number("camera", "fov", T::Real, "60.0", 1, 179),                      // degrees, vertical
        number("camera", "near", T::Real, "0.1", 0, 100, true),               // also below far (GameSettings)
        number("camera", "far", T::Real, "200.0", 1, 100000),
        number("game", "gameTime", T::Real, "3.0", 0, 24 * 60, true),         // minutes: a replay holds 24 h
        plain("game", "replayFile", T::Text, "last-match.ovureplay"),
        choice("game", "computer", "none", {"none", "blue", "red", "both"}),
        choice("game", "level", "adaptive", {"easy", "normal", "hard", "adaptive", "learned"}),
        plain("game", "adaptiveHistory", T::Text, ""), // the player's goal differences, latest last
        plain("game", "singleView", T::Boolean, "true"),
        choice("game", "goalReplays", "on", {"on", "off"}), // after each goal, the goal again
        choice("game", "startScreen", "match", {"title", "match"}), // without the key: straight into a match
        plain("physics", "captureFile", T::Text, "capture.bullet"),
        plain("controls", "blueForward", T::Keys, "W"),
        plain("controls", "blueBackward", T::Keys, "S"),
        plain("controls", "blueLeft", T::Keys, "A"),
        plain("controls", "blueRight", T::Keys, "D"),
        plain("controls", "blueBoost", T::Keys, "LEFT_SHIFT"),
        plain("controls", "blueJump", T::Keys, "H"),
        plain("controls", "blueUpright", T::Keys, "V"),
        plain("controls", "blueCamera", T::Keys, "SPACE"),
        plain("controls", "redForward", T::Keys, "UP"),
        plain("controls", "redBackward", T::Keys, "DOWN"),
        plain("controls", "redLeft", T::Keys, "LEFT"),
        plain("controls", "redRight", T::Keys, "RIGHT"),
        plain("controls", "redBoost", T::Keys, "RIGHT_CONTROL"),
        plain("controls", "redJump", T::Keys, "RIGHT_SHIFT"),
        plain("controls", "redUpright", T::Keys, "KP_ENTER, DELETE"),
        plain("controls", "redCamera", T::Keys, "KP_0, BACKSPACE"),
        choice("controls", "firstPad", "blue", {"blue", "red"}), // the car the first pad drives
        number("audio", "volume", T::Real, "0.8", 0, 1),                      // 0 silent .. 1 full
        plain("audio", "muted", T::Boolean, "false"),
        number("network", "port", T::Integer, "7470", 1, 65535),              // UDP
        number("network", "inputDelay", T::Integer, "2", 0, 8),               // ticks; the rollback holds 8
        plain("network", "name", T::Text, ""),                                // empty: the machine's name
        number("network", "discoveryPort", T::Integer, "7471", 1, 65535),     // UDP
        plain("network", "discoveryAddress", T::Text, ""),                    // empty: broadcast
    };
}

// "Window" and "window" find the same row, as strcasecmp ignores letter case.
bool sameName(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// strtod honours the user's locale; a settings file means "." whatever the desktop says.
locale_t cLocale()
{
    // Made on the first call and kept; every later call returns the same handle.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// The number the whole text spells, or false: "08" (octal reading stops at the 8) and
// "350 # metres" are refused rather than quietly read as 0 and 350.
bool readWholeNumber(const std::string& text, SettingType type, double& number)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // Base 0: a leading 0x reads as hexadecimal and a leading 0 as octal, so "010" is 8; the long
    // is then widened to double for the range test.
    if (type == SettingType::Integer) {
        const long integer = std::strtol(begin, &end, 0);
        number = static_cast<double>(integer);
    } else {
        // "inf" and "nan" are read whole here and are left for the range test to refuse.
        number = strtod_l(begin, &end, cLocale());
    }
    // Fails when nothing was read ("" or "abc", end stays at begin) or when text follows the
    // number ("12px", end stops at 'p').
    return end != begin && static_cast<size_t>(end - begin) == text.size();
}

// As few digits as it needs: 160, 0, 1440, 0.5.
std::string shortNumber(double value)
{
    std::ostringstream out;
    // The classic locale gives a '.' and no digit grouping, so 16384 never prints as "16,384"; the
    // default precision drops trailing zeros, so 1440.0 prints "1440".
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// Worded to follow "is not": camera.near gives "above 0 and at most 100", window.width "from 160
// to 16384".
std::string rangeText(const SettingKey& setting)
{
    if (setting.aboveLow)
        return "above " + shortNumber(setting.low) + " and at most " + shortNumber(setting.high);
    return "from " + shortNumber(setting.low) + " to " + shortNumber(setting.high);
}

// Commas between words and "or" before the last: {"on", "off"} gives "on or off", four words give
// "a, b, c or d"; one word stands alone, none gives an empty text.
std::string choicesText(const std::vector<std::string>& words)
{
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            text += i + 1 == words.size() ? " or " : ", ";
        text += words[i];
    }
    return text;
}

// A value as one line: a continued value's newlines and other control characters escaped,
// an empty one shown as "".
std::string shownValue(const std::string& value)
{
    // Without this an empty value would leave nothing between the key and "is not".
    if (value.empty())
        return "\"\"";
    std::string shown;
    for (char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n";
        } else if (byte < 0x20 || byte == 0x7f) {
            static const char hex[] = "0123456789abcdef";
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 15];
        } else {
            shown += c;
        }
    }
    return shown;
}
}

const std::vector<SettingKey>& settingsTable()
{
    // Built once and kept for the program's life, so the row pointers returned by findSettingKey
    // stay valid.
    static const std::vector<SettingKey> table = makeTable();
    return table;
}

// Checks the rows in order and returns the first match.
const SettingKey* findSettingKey(const std::string& section, const std::string& key)
{
    for (const SettingKey& setting : settingsTable()) {
        if (sameName(section, setting.section) && sameName(key, setting.key))
            return &setting;
    }
    return nullptr;
}

// Except for Keys, whose wording comes from parseKeyList, `problem` is set only on a false return.
bool checkSettingValue(const SettingKey& setting, const std::string& value, std::string& problem)
{
    switch (setting.type) {
    case SettingType::Integer:
    case SettingType::Real: {
        double number = 0.0;
        if (!readWholeNumber(value, setting.type, number)) {
            problem = setting.type == SettingType::Integer ? "is not a whole number" : "is not a number";
            return false;
        }
        // Written so that nan fails every comparison and so every range.
        const bool aboveLowEnd = setting.aboveLow ? number > setting.low : number >= setting.low;
        // Example: window.width "0" reads as 0, fails 0 >= 160, and problem becomes "is not from
        // 160 to 16384".
        if (!(aboveLowEnd && number <= setting.high)) {
            problem = "is not " + rangeText(setting);
            return false;
        }
        return true;
    }
    case SettingType::Boolean:
        // Any letter case passes, so "Yes" and "OFF" are taken; boolean() later treats only the
        // first four words as true.
        for (const char* word : {"true", "yes", "on", "1", "false", "no", "off", "0"}) {
            if (sameName(value, word))
                return true;
        }
        problem = "is not true or false";
        return false;
    case SettingType::Text:
        return true;
    case SettingType::Choice:
        for (const std::string& word : setting.choices) {
            // Unlike names and Boolean words, choices compare with exact case: "Blue" is refused
            // for game.computer.
            if (value == word)
                return true;
        }
        problem = "is not " + choicesText(setting.choices);
        return false;
    case SettingType::Keys: {
        // The parsed keys are discarded; only whether parseKeyList accepts the text matters here.
        KeyList keys;
        return parseKeyList(value, keys, problem);
    }
    }
    // Reached only for a type value outside the enum's six names.
    return false;
}

std::string settingWarning(const std::string& section, const std::string& key, const std::string& value,
                           const std::string& problem, const std::string& used)
{
    // Both the refused value and the one used go through shownValue, so an empty default shows as
    // "".
    return "WARNING: settings: " + section + "." + key + ": " + shownValue(value) + " " + problem + "; using " +
           shownValue(used);
}

// Each slot starts with the row's default and is overwritten only by a file value that passes, so
// values always holds one entry per row.
CheckedSettings::CheckedSettings(const SettingsReader& reader, std::ostream& warnings)
{
    // A value never begins with a newline, so this tells a missing key from an empty value.
    const std::string missing = "\n";
    for (const SettingKey& setting : settingsTable()) {
        values.emplace_back(setting.defaultValue);
        // A Keys row's slot keeps its default text, so text() for a controls key returns the
        // shipped binding, not the file's.
        if (setting.type == SettingType::Keys)
            continue;
        const std::string value = reader.Get(setting.section, setting.key, missing);
        if (value == missing)
            continue;
        std::string problem;
        // A refused value leaves the default in place and costs one warning line; endl flushes it
        // at once.
        if (checkSettingValue(setting, value, problem))
            values.back() = value;
        else
            warnings << settingWarning(setting.section, setting.key, value, problem, setting.defaultValue)
                     << std::endl;
    }
}

// Same case-insensitive match as findSettingKey; index i is valid in values because the
// constructor pushed one entry per row in table order.
const std::string& CheckedSettings::text(const char* section, const char* key) const
{
    const std::vector<SettingKey>& table = settingsTable();
    for (size_t i = 0; i < table.size(); ++i) {
        if (sameName(section, table[i].section) && sameName(key, table[i].key))
            return values[i];
    }
    // Asking for a key outside the table is a mistake in the game's own code.
    std::abort();
}

int CheckedSettings::integer(const char* section, const char* key) const
{
    // Base 0 as in the check, so "0x10" gives 16; every Integer range in the table fits in an int.
    return static_cast<int>(std::strtol(text(section, key).c_str(), nullptr, 0));
}

double CheckedSettings::real(const char* section, const char* key) const
{
    // Parsed in the C locale as the check was, so "0.8" gives 0.8 whatever the desktop locale.
    return strtod_l(text(section, key).c_str(), nullptr, cLocale());
}

// Anything but the four true words, in any case, gives false.
bool CheckedSettings::boolean(const char* section, const char* key) const
{
    const std::string& value = text(section, key);
    for (const char* word : {"true", "yes", "on", "1"}) {
        if (sameName(value, word))
            return true;
    }
    return false;
}
