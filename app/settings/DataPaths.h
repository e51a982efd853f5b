#pragma once

#include <string>
#include <vector>

// Where the game finds its data and where the player's own files live.
//
// Every asset is opened by a path relative to the working directory ("assets/..."), so at
// start-up the game finds the folder that holds assets/ and works from there:
//   1. $OVU_DATA_DIR, when set (nothing else is tried then);
//   2. the installed data, <prefix>/share/ovu next to <prefix>/bin/ovu;
//   3. the folder the game was started in (a source checkout).
// The player's files have absolute paths, so they do not depend on that folder:
//   settings  $XDG_CONFIG_HOME/ovu/settings.ini (~/.config/ovu/) when it exists, else the
//             shipped assets/settings.ini;
//   written   files named by a relative path in the settings (capture, replay) go below
//             $XDG_STATE_HOME/ovu/ (~/.local/state/ovu/).

// What the lookup takes from the process. Empty strings stand for variables not set.
struct PathEnvironment {
    std::string dataDir;         // OVU_DATA_DIR
    std::string configHome;      // XDG_CONFIG_HOME
    std::string stateHome;       // XDG_STATE_HOME
    std::string home;            // HOME, else the home folder of the user's account
    std::string executableDir;   // folder of the running executable; empty if unknown
    std::string startDir;        // working directory when the game started
};

PathEnvironment currentPathEnvironment();

struct DataPaths {
    std::string dataDirectory;   // holds assets/; the working directory while the game runs
    std::string settingsFile;    // the player's settings.ini, or "assets/settings.ini"
    std::string stateDirectory;  // empty when there is no home folder to put it in
    std::string startDirectory;
};

// The folders that may hold assets/, in the order they are tried (absolute paths).
std::vector<std::string> dataDirectoryCandidates(const PathEnvironment& env);

// <config home>/ovu and <state home>/ovu. A relative XDG variable is ignored, as the base
// directory rules require; both are empty when neither the variable nor a home is known.
std::string configDirectory(const PathEnvironment& env);
std::string stateDirectory(const PathEnvironment& env);

// <config directory>/settings.ini: the file the settings menu writes, whether it exists yet
// or not; empty without a config directory.
std::string playerSettingsFile(const PathEnvironment& env);

// Fills `paths`, or returns false with `error` naming every assets/ folder it tried.
bool resolveDataPaths(const PathEnvironment& env, DataPaths& paths, std::string& error);

// Start-up: resolves from the real environment and makes the data directory the working
// directory. False with `error` set when there is no data or it cannot be entered.
bool enterDataDirectory(DataPaths& paths, std::string& error);

// The file a setting names for the game to write. Empty stays empty (write nothing) and an
// absolute path stays as it is; a relative one goes below the state directory, whose
// folders are made here so that the writer only has to open the file. Without a state
// directory a relative name is taken from the start directory.
std::string writtenFilePath(const DataPaths& paths, const std::string& setting);

// A path the player typed (a command-line argument): relative ones are meant from where
// the game was started, not from the data directory it works in.
std::string startRelativePath(const DataPaths& paths, const std::string& path);
