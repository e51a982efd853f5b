/*
 * Tests how settings files are read and checked. readFile writes given text to a settings file in
 * a fresh TempDir, reads it with readGameSettings, and returns the settings together with every
 * line printed to standard output. The tests check the window sizes windowSizeSupported accepts,
 * the exact warning and fallback for each bad value, that settingsTable's defaults match a
 * default-built GameSettings and the default key bindings, and that checkSettingValue gives the
 * same verdict the reading does. Each test builds its own files and settings, so they can run in
 * any order.
 */
#include "app/settings/GameSettings.h"
#include "app/settings/SettingsTable.h"
#include "app/settings/SettingsReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Pairs the read settings with the printed output, split into lines, so a case can require exactly
// one warning and compare it as a whole.
struct Read {
    GameSettings settings;
    std::vector<std::string> lines; // printed while reading
};

// Standard output is captured only around readGameSettings, so only that call's output is
// collected. getline drops each newline, so empty output gives an empty vector and a final newline
// adds no empty line.
Read readFile(const std::string& text)
{
    TempDir dir;
    const SettingsReader reader(dir.write("settings.ini", text));
    testing::internal::CaptureStdout();
    Read read{readGameSettings(reader), {}};
    std::istringstream out(testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(out, line);)
        read.lines.push_back(line);
    return read;
}

TEST(GameSettings, WindowSizesTheGameCanHave)
{
    // The window check sees only width and height, so even 1 x 1 passes here, though the settings
    // reader rejects any width below 160.
    struct Case {
        int width, height;
        bool supported;
    };
    const Case cases[] = {
        // width   height  supported
        {720, 680, true},      // the defaults
        {1, 1, true},
        {16384, 16384, true},  // the largest viewport every GL 4.3 driver has
        {0, 680, false},       // GLFW refuses it
        {-5, 680, false},      // GLFW asserts on it
        {720, -680, false},
        {16385, 680, false},
        {65535, 65535, false}, // 16 GiB of pixels: overflowed Mesa's software path
    };
    // A fresh GameSettings for each case keeps every field except width and height at its default.
    for (const Case& c : cases) {
        GameSettings settings;
        settings.width = c.width;
        settings.height = c.height;
        EXPECT_EQ(windowSizeSupported(settings), c.supported) << c.width << " x " << c.height;
    }
}

// A value the game cannot take is named on one line, and its default is used instead: a
// bad width no longer ends in "Failed to create window", a bad match length no longer ends
// every match at once, and a misspelt word no longer passes for the default unseen.
TEST(GameSettings, EachBadValueIsNamedOnceAndReplacedByItsDefault)
{
    // The field pointer lets one table cover int, float, double and bool fields: each lambda below
    // has no capture, so it converts to a plain function pointer.
    struct Case {
        const char* file;
        const char* warning; // nullptr: taken without a word
        double (*field)(const GameSettings&);
        double expected;
    };
    // Every field is widened to double, so bools become 0 or 1 and compare against expected the
    // same way.
    auto width = [](const GameSettings& s) { return double(s.width); };
    auto height = [](const GameSettings& s) { return double(s.height); };
    auto minutes = [](const GameSettings& s) { return s.gameTimeMinutes; };
    auto volume = [](const GameSettings& s) { return double(s.volume); };
    auto far = [](const GameSettings& s) { return double(s.farDistance); };
    auto fov = [](const GameSettings& s) { return double(s.fovDegrees); };
    auto fullscreen = [](const GameSettings& s) { return double(s.fullscreen); };
    auto computerRed = [](const GameSettings& s) { return double(s.computerRed); };
    auto refresh = [](const GameSettings& s) { return double(s.refreshRate); };
    // Each warning is the text after the "WARNING: settings: " prefix. A worked case: "0x320" is 3
    // * 256 + 2 * 16 = 800, inside 160 to 16384, so it is taken without a warning.
    const Case cases[] = {
        // file                                   warning                                                   field      expected
        {"[window]\nwidth = 0",                   "window.width: 0 is not from 160 to 16384; using 720",        width,   720},
        {"[window]\nwidth = -5",                  "window.width: -5 is not from 160 to 16384; using 720",       width,   720},
        {"[window]\nwidth = 100000",              "window.width: 100000 is not from 160 to 16384; using 720",   width,   720},
        {"[window]\nheight = 159",                "window.height: 159 is not from 160 to 16384; using 680",     height,  680},
        {"[WINDOW]\nWidth = 160",                 nullptr,                                                      width,   160},   // the ends belong to the range
        {"[window]\nheight = 16384",              nullptr,                                                      height,  16384},
        {"[window]\nwidth = 0x320",               nullptr,                                                      width,   800},   // as strtol reads it
        {"[window]\nwidth = 08",                  "window.width: 08 is not a whole number; using 720",          width,   720},   // octal stops at the 8
        {"[window]\nwidth = 800px",               "window.width: 800px is not a whole number; using 720",       width,   720},
        {"[window]\nwidth = 1e3",                 "window.width: 1e3 is not a whole number; using 720",         width,   720},
        {"[window]\nwidth =",                     "window.width: \"\" is not a whole number; using 720",        width,   720},
        {"[window]\nwidth = 800\nwidth = 900",    "window.width: 800\\n900 is not a whole number; using 720",   width,   720},   // kept on one line
        {"[window]\nwidth = 99999999999999999999", "window.width: 99999999999999999999 is not from 160 to 16384; using 720", width, 720},
        {"[window]\nrefresh rate = 0",            "window.refresh rate: 0 is not from 1 to 1000; using 60",     refresh, 60},
        {"[game]\ngameTime = -1",                 "game.gameTime: -1 is not above 0 and at most 1440; using 3.0", minutes, 3},
        {"[game]\ngameTime = 0",                  "game.gameTime: 0 is not above 0 and at most 1440; using 3.0", minutes, 3},
        {"[game]\ngameTime = 0.5",                nullptr,                                                      minutes, 0.5},
        {"[game]\ngameTime = inf",                "game.gameTime: inf is not above 0 and at most 1440; using 3.0", minutes, 3},
        {"[audio]\nvolume = abc",                 "audio.volume: abc is not a number; using 0.8",               volume,  0.8},
        {"[audio]\nvolume = 1.5",                 "audio.volume: 1.5 is not from 0 to 1; using 0.8",            volume,  0.8},
        {"[audio]\nvolume = nan",                 "audio.volume: nan is not from 0 to 1; using 0.8",            volume,  0.8},
        {"[audio]\nvolume = 0",                   nullptr,                                                      volume,  0},
        {"[camera]\nfov = 180",                   "camera.fov: 180 is not from 1 to 179; using 60.0",           fov,     60},
        {"[camera]\nfar = 350 # metres",          "camera.far: 350 # metres is not a number; using 200.0",      far,     200},
        {"[camera]\nnear = 50\nfar = 20",         "camera.far: 20 is not above camera.near (50); using 200.0",  far,     200},   // a view with nothing in it
        {"[window]\nfullscreen = maybe",          "window.fullscreen: maybe is not true or false; using false", fullscreen, 0},
        {"[window]\nfullscreen = ON",             nullptr,                                                      fullscreen, 1},
        {"[game]\ncomputer = yes",                "game.computer: yes is not none, blue, red or both; using none", computerRed, 0},
        {"[game]\ncomputer = red",                nullptr,                                                      computerRed, 1},
    };
    // Every case reads its own file, so no case's warnings or values carry into the next.
    for (const Case& c : cases) {
        const Read read = readFile(c.file);
        if (c.warning) {
            // ASSERT stops the test at the first case with the wrong number of lines, before
            // lines[0] could be read out of range.
            ASSERT_EQ(read.lines.size(), 1u) << c.file;
            EXPECT_EQ(read.lines[0], std::string("WARNING: settings: ") + c.warning) << c.file;
        } else {
            // gtest evaluates the streamed message only on failure, and a failure means lines is
            // not empty, so front() is then valid.
            EXPECT_TRUE(read.lines.empty()) << c.file << ": " << read.lines.front();
        }
        // Both sides are cast to float, because a float field such as volume holds 0.8 rounded to
        // float, which differs from the double 0.8.
        EXPECT_FLOAT_EQ(static_cast<float>(c.field(read.settings)), static_cast<float>(c.expected)) << c.file;
    }
}

// The table's defaults are the ones the game runs with when a key is left out, every one of
// them passes its own check, and the shipped file is read without a single warning.
TEST(GameSettings, TableDefaultsAreTheGamesAndTheShippedFileIsClean)
{
    // findSettingKey must return the address of this very row. If two rows shared a section and
    // key, lookup would return the first, and the check would fail for the second.
    for (const SettingKey& setting : settingsTable()) {
        std::string problem;
        EXPECT_TRUE(checkSettingValue(setting, setting.defaultValue, problem))
            << setting.section << "." << setting.key << ": " << problem;
        EXPECT_EQ(findSettingKey(setting.section, setting.key), &setting);
    }
    // A default-built GameSettings stands for the defaults the game runs with; an empty file must
    // print nothing and give those same values.
    const GameSettings described;
    const Read empty = readFile("");
    EXPECT_TRUE(empty.lines.empty());
    const GameSettings& s = empty.settings;
    EXPECT_EQ(s.width, described.width);
    EXPECT_EQ(s.height, described.height);
    EXPECT_EQ(s.title, described.title);
    EXPECT_EQ(s.fovDegrees, described.fovDegrees);
    EXPECT_EQ(s.nearDistance, described.nearDistance);
    EXPECT_EQ(s.farDistance, described.farDistance);
    EXPECT_EQ(s.gameTimeMinutes, described.gameTimeMinutes);
    EXPECT_EQ(s.fullscreen, described.fullscreen);
    EXPECT_EQ(s.refreshRate, described.refreshRate);
    EXPECT_EQ(s.brightness, described.brightness);
    EXPECT_EQ(s.replayFile, described.replayFile);
    EXPECT_EQ(s.volume, described.volume);
    EXPECT_EQ(s.muted, described.muted);
    EXPECT_EQ(s.computerBlue, described.computerBlue);
    EXPECT_EQ(s.computerRed, described.computerRed);
    EXPECT_EQ(s.level, described.level);
    EXPECT_EQ(s.singleView, described.singleView);
    EXPECT_EQ(s.goalReplays, described.goalReplays);
    // Covers both cars, 0 (blue) and 1 (red), and every CarAction. Each binding must have its own
    // controls row, and that row's default text must equal the default bindings written by
    // keyListText.
    const KeyBindings keys = defaultKeyBindings();
    for (int car = 0; car < 2; ++car) {
        for (int a = 0; a < kCarActionCount; ++a) {
            const std::string name = bindingSettingName(car, static_cast<CarAction>(a));
            const SettingKey* setting = findSettingKey("controls", name);
            ASSERT_NE(setting, nullptr) << name;
            EXPECT_EQ(setting->defaultValue, keyListText(keys.of(car, static_cast<CarAction>(a)))) << name;
        }
    }

    // The path is relative, so this test reads the shipped file only when it runs from the
    // directory that holds assets. Any warning would make the captured output non-empty.
    testing::internal::CaptureStdout();
    const SettingsReader shipped("assets/settings.ini");
    readGameSettings(shipped);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// What a settings writer asks before it writes a value: the same answer the reading gives.
TEST(GameSettings, TheTableAnswersForAValueBeforeItIsWritten)
{
    // problem is the bare reason, without the "section.key: value" prefix and the "; using" tail
    // of a reading warning. For example, width 159 gives "is not from 160 to 16384".
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        const char* problem; // nullptr: taken
    };
    const Case cases[] = {
        {"window", "width", "1920", nullptr},
        {"window", "width", "159", "is not from 160 to 16384"},
        {"game", "level", "expert", "is not easy, normal, hard, adaptive or learned"},
        {"game", "replayFile", "", nullptr},      // empty: record nothing
        {"controls", "blueJump", "K", nullptr},
        {"controls", "blueJump", "JUMP", "\"JUMP\" is not a key name"},
        {"audio", "muted", "Yes", nullptr},
    };
    for (const Case& c : cases) {
        const SettingKey* setting = findSettingKey(c.section, c.key);
        ASSERT_NE(setting, nullptr) << c.key;
        std::string problem;
        // The answer must be true exactly when the case expects no problem; the problem text is
        // compared only for rejected values.
        EXPECT_EQ(checkSettingValue(*setting, c.value, problem), c.problem == nullptr) << c.key << " " << c.value;
        if (c.problem) {
            EXPECT_EQ(problem, c.problem);
        }
    }
    // A misspelt key finds no row, so a writer can tell an unknown name from a bad value.
    EXPECT_EQ(findSettingKey("window", "widht"), nullptr);
}

} // namespace
