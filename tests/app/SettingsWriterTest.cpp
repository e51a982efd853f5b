#include "app/settings/SettingsWriter.h"

#include "app/settings/SettingsReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> folderEntries(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A player's file with what people leave in one: comments, unknown sections and keys,
// odd spacing and letter case, an inline comment, a repeated key with a continuation.
const std::string kPlayerFile =
    "; my settings\n"
    "[Window]\n"
    "Width=1280   ; wide\n"
    "height : 720\n"
    "\n"
    "[mods]\n"
    "# not the game's\n"
    "shiny = yes\n"
    "[audio]\n"
    "volume = 0.8\n"
    "  0.9\n"
    "muted = false\n"
    "VOLUME = 0.3\n";

}

TEST(SettingsWriter, ChangesOnlyTheValuesAndKeepsEverythingElse)
{
    const std::string edited = editSettingsText(kPlayerFile, {{"window", "width", "800"},
                                                              {"WINDOW", "height", "600"},
                                                              {"audio", "volume", "0.5"},
                                                              {"audio", "muted", "true"}});
    EXPECT_EQ(edited,
              "; my settings\n"
              "[Window]\n"
              "Width=800   ; wide\n" // spacing and comment kept
              "height : 600\n"
              "\n"
              "[mods]\n"
              "# not the game's\n"
              "shiny = yes\n"
              "[audio]\n"
              "volume = 0.5\n" // its continuation and its later repeat go: they would join
              "muted = true\n");
}

TEST(SettingsWriter, AddsMissingKeysToTheirSectionAndMissingSectionsAtTheEnd)
{
    const std::string edited = editSettingsText(kPlayerFile, {{"window", "fullscreen", "true"},
                                                              {"game", "gameTime", "5"},
                                                              {"controls", "blueJump", "J"}});
    // After the window section's last key, before its blank line; the rest as it was.
    std::string expected = kPlayerFile;
    const std::string height = "height : 720\n";
    expected.insert(expected.find(height) + height.size(), "fullscreen = true\n");
    expected += "\n[game]\ngameTime = 5\n\n[controls]\nblueJump = J\n";
    EXPECT_EQ(edited, expected);

    // Windows line ends stay Windows line ends, also on added lines; an empty file gains
    // just its section.
    EXPECT_EQ(editSettingsText("[audio]\r\nvolume = 1 ; loud\r\n", {{"audio", "volume", "0.2"}, {"audio", "muted", "true"}}),
              "[audio]\r\nvolume = 0.2 ; loud\r\nmuted = true\r\n");
    EXPECT_EQ(editSettingsText("", {{"audio", "muted", "true"}}), "[audio]\nmuted = true\n");
}

TEST(SettingsWriter, WhatItWritesReadsBackAsWritten)
{
    TempDir dir;
    const std::string path = dir.write("settings.ini",
                                       editSettingsText(kPlayerFile + "[game]\nlevel =\n",
                                                        {{"audio", "volume", "0.25"}, {"game", "level", "easy"}}));
    SettingsReader reader(path);
    EXPECT_EQ(reader.ParseError(), 0);
    EXPECT_EQ(reader.Get("audio", "volume", ""), "0.25");
    EXPECT_EQ(reader.Get("game", "level", ""), "easy"); // an empty value gained a value
    EXPECT_EQ(reader.Get("mods", "shiny", ""), "yes");
}

// Every key the game reads is writable, with the values it takes (one table for both).
TEST(SettingsWriter, OnlyKnownSettingsInRangeAreWritable)
{
    struct Case {
        SettingChange change;
        bool writable;
    };
    const Case cases[] = {
        {{"audio", "volume", "0.5"}, true},
        {{"audio", "volume", "1.5"}, false},     // above full
        {{"audio", "volume", "-0.1"}, false},
        {{"audio", "volume", "nan"}, false},
        {{"audio", "volume", "0.5x"}, false},
        {{"game", "gameTime", "10"}, true},
        {{"game", "gameTime", "0.5"}, true},     // half a minute: the game plays it
        {{"game", "gameTime", "0"}, false},      // a match of no length
        {{"game", "gameTime", "1441"}, false},   // longer than a replay holds
        {{"window", "width", "1280"}, true},
        {{"window", "width", "0"}, false},
        {{"window", "width", "100"}, false},     // the game reads no window below 160 pixels
        {{"window", "width", "99999"}, false},
        {{"window", "width", "12.5"}, false},
        {{"window", "fullscreen", "yes"}, true},
        {{"window", "fullscreen", "maybe"}, false},
        {{"camera", "fov", "75"}, true},
        {{"camera", "fov", "180"}, false},
        {{"game", "level", "expert"}, false},
        {{"game", "startScreen", "title"}, true},
        {{"controls", "blueJump", "J"}, true},
        {{"controls", "redUpright", "KP_ENTER, DELETE"}, true},
        {{"controls", "blueJump", "NOKEY"}, false},
        {{"controls", "blueFly", "J"}, false},   // no such action
        {{"window", "title", "Ovu"}, true},      // any text the game reads
        {{"window", "titel", "Ovu"}, false},     // a key the game does not read
        {{"audio", "volume", "0.5 ; x"}, false}, // would read back as 0.5
        {{"audio", "volume", "0.5\n[x]"}, false},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(settingValueWritable(c.change, reason), c.writable) << c.change.key << " = " << c.change.value;
        EXPECT_EQ(reason.empty(), c.writable) << reason;
    }
}

TEST(SettingsWriter, SavingMakesThePlayersFileFromTheShippedOneFirst)
{
    TempDir dir;
    const std::string shipped = dir.write("assets/settings.ini", kPlayerFile);
    const std::string player = dir.path() + "/config/ovu/settings.ini";
    std::string error;
    ASSERT_TRUE(saveSettings(player, shipped, {{"audio", "muted", "true"}}, error)) << error;
    EXPECT_EQ(fileBytes(player), editSettingsText(kPlayerFile, {{"audio", "muted", "true"}}));
    EXPECT_EQ(fileBytes(shipped), kPlayerFile);

    // From then on the player's own file is the one edited.
    ASSERT_TRUE(saveSettings(player, shipped, {{"audio", "volume", "0.1"}}, error)) << error;
    EXPECT_EQ(fileBytes(player), editSettingsText(kPlayerFile, {{"audio", "muted", "true"}, {"audio", "volume", "0.1"}}));
    EXPECT_EQ(folderEntries(dir.path() + "/config/ovu"), std::vector<std::string>{"settings.ini"});
}

TEST(SettingsWriter, AFailedSaveLeavesTheOldFileWholeAndSaysWhy)
{
    TempDir dir;
    const std::string player = dir.write("ovu/settings.ini", kPlayerFile);
    std::string error;

    // A value out of range: nothing is written, not even the other changes.
    EXPECT_FALSE(saveSettings(player, "", {{"audio", "muted", "true"}, {"audio", "volume", "7"}}, error));
    EXPECT_EQ(error, "Could not save the settings to '" + player +
                         "': [audio] volume: '7' is not from 0 to 1");
    EXPECT_EQ(fileBytes(player), kPlayerFile);

    // A full disk, as a file size limit: the write fails half way, the old file stays and
    // the temporary file is gone.
    const std::string big(4096, ';');
    const std::string bigFile = kPlayerFile + big + "\n";
    dir.write("ovu/settings.ini", bigFile);
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = saveSettings(player, "", {{"audio", "muted", "true"}}, error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(error, "Could not save the settings to '" + player + "': File too large");
    EXPECT_EQ(fileBytes(player), bigFile);
    EXPECT_EQ(folderEntries(dir.path() + "/ovu"), std::vector<std::string>{"settings.ini"});

    // No shipped file to start from, and nowhere to keep one.
    EXPECT_FALSE(saveSettings(dir.path() + "/new/settings.ini", dir.path() + "/gone.ini", {{"audio", "muted", "true"}}, error));
    EXPECT_EQ(error, "Could not save the settings to '" + dir.path() +
                         "/new/settings.ini': the shipped settings '" + dir.path() + "/gone.ini' cannot be read");
    EXPECT_FALSE(saveSettings("", "", {}, error));
    EXPECT_EQ(error, "Could not save the settings: there is no home folder to keep them in");
}
