/*
 * Tests how the game finds its data, the player's config and state folders, and the full paths of
 * files it reads or writes. Layout builds a fake installation under a temporary root and fills a
 * PathEnvironment with its folders, so resolveDataPaths runs without touching the real home or
 * executable. The cases check the search order for a folder holding assets/, the error text naming
 * each folder tried, XDG variable handling, and where written and typed paths resolve. The last
 * test makes the real start-up call, which changes the working directory.
 */
#include "app/settings/DataPaths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A fake installation and a start folder under one temporary root:
//   <root>/prefix/bin            the executable's folder
//   <root>/prefix/share/ovu      the installed data (holds assets/ when `installed`)
//   <root>/start                 where the game is started (holds assets/ when `checkout`)
struct Layout {
    // Every path in env points inside this folder, so the layout is only valid while root lives.
    TempDir root;
    PathEnvironment env;

    // The bin and start folders are created even when empty, while assets/settings.ini is written
    // only under the chosen data folders. home points inside root but is not created, so no player
    // settings exist unless a test writes them.
    Layout(bool installed, bool checkout)
    {
        fs::create_directories(root.path() + "/prefix/bin");
        fs::create_directories(root.path() + "/start");
        if (installed)
            root.write("prefix/share/ovu/assets/settings.ini", "[window]\ntitle = installed\n");
        if (checkout)
            root.write("start/assets/settings.ini", "[window]\ntitle = checkout\n");
        env.executableDir = root.path() + "/prefix/bin";
        env.startDir = root.path() + "/start";
        env.home = root.path() + "/home";
    }
    std::string at(const std::string& relative) const { return root.path() + "/" + relative; }
};

// A relative path is read from the working directory, which the last test relies on.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Installed data sits at the executable's folder plus ../share/ovu and is tried before the start
// folder. OVU_DATA_DIR, when set, is the only folder tried.
TEST(DataPaths, FindsTheFolderHoldingAssetsInOrder)
{
    struct Case {
        bool installed, checkout;
        const char* dataDirVariable;  // OVU_DATA_DIR, relative to the start folder; null for unset
        const char* expected;         // below the root; null when nothing is found
        const char* why;
    };
    // installed checkout  OVU_DATA_DIR        found
    const Case cases[] = {
        {true,  true,  nullptr,            "prefix/share/ovu", "the installed data comes first"},
        {false, true,  nullptr,            "start",            "a checkout works from its root"},
        {true,  true,  "../elsewhere",     "elsewhere",        "the variable overrides both"},
        {true,  true,  "../nothing-there", nullptr,            "a wrong variable is not silently replaced"},
        {false, false, nullptr,            nullptr,            "no data at all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Layout layout(c.installed, c.checkout);
        // Written in every case, so the variable's target exists when it is set. With the variable
        // unset, this folder must be ignored even though it holds assets/.
        layout.root.write("elsewhere/assets/settings.ini", "");
        // The value is relative to the start folder: "../elsewhere" from <root>/start resolves to
        // <root>/elsewhere.
        if (c.dataDirVariable)
            layout.env.dataDir = c.dataDirVariable;
        DataPaths paths;
        std::string error;
        const bool found = resolveDataPaths(layout.env, paths, error);
        if (c.expected) {
            ASSERT_TRUE(found) << error;
            EXPECT_EQ(paths.dataDirectory, layout.at(c.expected));
        } else {
            // In the "../nothing-there" case both default folders hold data, yet the search must
            // still fail.
            EXPECT_FALSE(found);
        }
    }
}

// With no variable, the error lists both default folders in search order, each with /assets
// appended. Once dataDir is set, only that folder is named.
TEST(DataPaths, MissingDataNamesEveryFolderTried)
{
    Layout layout(false, false);
    DataPaths paths;
    std::string error;
    ASSERT_FALSE(resolveDataPaths(layout.env, paths, error));
    EXPECT_EQ(error, "Failed to find the game data (tried '" + layout.at("prefix/share/ovu/assets") + "', '" +
                         layout.at("start/assets") + "')");

    layout.env.dataDir = layout.at("given");
    ASSERT_FALSE(resolveDataPaths(layout.env, paths, error));
    EXPECT_EQ(error, "Failed to find the game data (tried '" + layout.at("given/assets") + "')");
}

// Each folder is the variable's absolute value plus /ovu, else HOME plus .config or .local/state.
// A relative variable counts as unset, a trailing slash is not doubled ("/st/" gives "/st/ovu"),
// and with nothing usable the result is empty.
TEST(DataPaths, PlayerFoldersFollowTheXdgVariablesOrTheHome)
{
    struct Case {
        const char* configHome;
        const char* stateHome;
        const char* home;
        const char* expectedConfig;
        const char* expectedState;
    };
    // XDG_CONFIG_HOME  XDG_STATE_HOME  HOME      config                state
    const Case cases[] = {
        {"",          "",          "/home/p", "/home/p/.config/ovu", "/home/p/.local/state/ovu"},  // defaults
        {"/cfg",      "/st/",      "/home/p", "/cfg/ovu",            "/st/ovu"},
        {"cfg",       "st",        "/home/p", "/home/p/.config/ovu", "/home/p/.local/state/ovu"},  // relative: ignored
        {"/cfg",      "/st",       "",        "/cfg/ovu",            "/st/ovu"},
        {"",          "",          "",        "",                    ""},  // nowhere to keep them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.configHome) + " " + c.stateHome + " " + c.home);
        PathEnvironment env;
        env.configHome = c.configHome;
        env.stateHome = c.stateHome;
        env.home = c.home;
        EXPECT_EQ(configDirectory(env), c.expectedConfig);
        EXPECT_EQ(stateDirectory(env), c.expectedState);
    }
}

// Without a player file, settingsFile stays relative to the data folder. Once
// home/.config/ovu/settings.ini exists, its full path is used; the second call reuses paths, so
// the earlier value must be replaced.
TEST(DataPaths, ThePlayersSettingsReplaceTheShippedOnesOnlyWhenPresent)
{
    Layout layout(true, false);
    DataPaths paths;
    std::string error;
    ASSERT_TRUE(resolveDataPaths(layout.env, paths, error)) << error;
    EXPECT_EQ(paths.settingsFile, "assets/settings.ini");  // in the data directory

    const std::string players = layout.root.write("home/.config/ovu/settings.ini", "[window]\nwidth = 800\n");
    ASSERT_TRUE(resolveDataPaths(layout.env, paths, error)) << error;
    EXPECT_EQ(paths.settingsFile, players);
}

// A relative name goes under the state folder, and missing folders such as replays/ are created on
// the way. With no state folder, the start folder is used instead.
TEST(DataPaths, WrittenFilesGoToTheStateFolderUnlessTheSettingNamesAPath)
{
    TempDir root;
    DataPaths paths;
    paths.stateDirectory = root.path() + "/state/ovu";
    paths.startDirectory = root.path() + "/start";

    EXPECT_EQ(writtenFilePath(paths, ""), "");  // an empty setting writes nothing
    EXPECT_EQ(writtenFilePath(paths, "/tmp/mine.bullet"), "/tmp/mine.bullet");
    // Neither an empty setting nor an absolute path creates the state folder.
    EXPECT_FALSE(fs::exists(paths.stateDirectory));  // nothing made for those

    EXPECT_EQ(writtenFilePath(paths, "capture.bullet"), paths.stateDirectory + "/capture.bullet");
    EXPECT_TRUE(fs::is_directory(paths.stateDirectory));
    EXPECT_EQ(writtenFilePath(paths, "replays/last.ovureplay"), paths.stateDirectory + "/replays/last.ovureplay");
    EXPECT_TRUE(fs::is_directory(paths.stateDirectory + "/replays"));

    paths.stateDirectory.clear();  // no home: from where the game was started
    EXPECT_EQ(writtenFilePath(paths, "capture.bullet"), paths.startDirectory + "/capture.bullet");
}

// Relative names resolve against the start folder, not the data folder, with ".." collapsed:
// "../match.ovureplay" from /home/p/games gives /home/p/match.ovureplay.
TEST(DataPaths, TypedPathsAreTakenFromTheStartFolder)
{
    DataPaths paths;
    paths.dataDirectory = "/usr/share/ovu";
    paths.startDirectory = "/home/p/games";
    EXPECT_EQ(startRelativePath(paths, "match.ovureplay"), "/home/p/games/match.ovureplay");
    EXPECT_EQ(startRelativePath(paths, "../match.ovureplay"), "/home/p/match.ovureplay");
    EXPECT_EQ(startRelativePath(paths, "/tmp/match.ovureplay"), "/tmp/match.ovureplay");
}

// The real start-up call: from the variables of the process, into the data directory, after
// which the game's relative asset paths open the data's files.
TEST(DataPaths, EnteringTheDataDirectoryMakesAssetPathsResolve)
{
    TempDir root;
    root.write("data/assets/settings.ini", "[window]\ntitle = from the data folder\n");
    fs::create_directories(root.path() + "/start");
    ScopedWorkingDirectory start(root.path() + "/start");  // restores the working directory afterwards

    // The process variable is restored right after the call and before any assertion can return
    // early, so later tests see the environment unchanged.
    const char* saved = std::getenv("OVU_DATA_DIR");
    const std::string previous = saved ? saved : "";
    setenv("OVU_DATA_DIR", "../data", 1);
    DataPaths paths;
    std::string error;
    // Reads the real environment and working directory, then moves into the data folder;
    // startDirectory keeps the folder the call started from.
    const bool entered = enterDataDirectory(paths, error);
    const std::string workingDir = fs::current_path().string();
    saved ? setenv("OVU_DATA_DIR", previous.c_str(), 1) : unsetenv("OVU_DATA_DIR");

    ASSERT_TRUE(entered) << error;
    EXPECT_EQ(workingDir, root.path() + "/data");
    EXPECT_EQ(paths.startDirectory, root.path() + "/start");
    // Opening a relative asset path now reads the data folder's file, which shows the directory
    // change took effect.
    EXPECT_EQ(readFile("assets/settings.ini"), "[window]\ntitle = from the data folder\n");
}
