#include "app/settings/DataPaths.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

// The installed data folder as seen from the installed executable's folder, e.g.
// "../share/ovu"; the build computes it from the install layout, so an installed tree
// can be moved as a whole.
#ifndef OVU_DATA_FROM_BIN
#define OVU_DATA_FROM_BIN "../share/ovu"
#endif

namespace {

std::string environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string accountHome()
{
    const passwd* account = getpwuid(getuid());
    return account && account->pw_dir ? account->pw_dir : "";
}

std::string normalised(const fs::path& path)
{
    return path.lexically_normal().string();
}

// <XDG variable>/ovu, or <home>/<fallback>/ovu.
std::string xdgDirectory(const std::string& variable, const std::string& home, const char* fallback)
{
    if (fs::path(variable).is_absolute())
        return normalised(fs::path(variable) / "ovu");
    if (!home.empty())
        return normalised(fs::path(home) / fallback / "ovu");
    return "";
}

bool holdsAssets(const std::string& folder)
{
    std::error_code error;
    return fs::is_directory(fs::path(folder) / "assets", error);
}

} // namespace

PathEnvironment currentPathEnvironment()
{
    PathEnvironment env;
    env.dataDir = environmentValue("OVU_DATA_DIR");
    env.configHome = environmentValue("XDG_CONFIG_HOME");
    env.stateHome = environmentValue("XDG_STATE_HOME");
    env.home = environmentValue("HOME");
    if (env.home.empty())
        env.home = accountHome();
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        env.executableDir = executable.parent_path().string();
    env.startDir = fs::current_path(error).string();
    return env;
}

std::vector<std::string> dataDirectoryCandidates(const PathEnvironment& env)
{
    const fs::path start(env.startDir);
    if (!env.dataDir.empty())
        return {normalised(start / env.dataDir)};
    std::vector<std::string> candidates;
    if (!env.executableDir.empty())
        candidates.push_back(normalised(fs::path(env.executableDir) / OVU_DATA_FROM_BIN));
    candidates.push_back(normalised(start));
    return candidates;
}

std::string configDirectory(const PathEnvironment& env)
{
    return xdgDirectory(env.configHome, env.home, ".config");
}

std::string playerSettingsFile(const PathEnvironment& env)
{
    const std::string config = configDirectory(env);
    return config.empty() ? std::string() : normalised(fs::path(config) / "settings.ini");
}

std::string stateDirectory(const PathEnvironment& env)
{
    return xdgDirectory(env.stateHome, env.home, ".local/state");
}

bool resolveDataPaths(const PathEnvironment& env, DataPaths& paths, std::string& error)
{
    paths = DataPaths();
    std::string tried;
    for (const std::string& candidate : dataDirectoryCandidates(env)) {
        if (holdsAssets(candidate)) {
            paths.dataDirectory = candidate;
            break;
        }
        tried += (tried.empty() ? "'" : ", '") + normalised(fs::path(candidate) / "assets") + "'";
    }
    if (paths.dataDirectory.empty()) {
        error = "Failed to find the game data (tried " + tried + ")";
        return false;
    }

    // The player's own file replaces the shipped one as a whole; it may leave keys out,
    // which then get the same defaults the shipped file spells out.
    paths.settingsFile = "assets/settings.ini";
    const std::string config = configDirectory(env);
    std::error_code missing;
    if (!config.empty() && fs::exists(fs::path(config) / "settings.ini", missing))
        paths.settingsFile = normalised(fs::path(config) / "settings.ini");

    paths.stateDirectory = stateDirectory(env);
    paths.startDirectory = env.startDir;
    return true;
}

bool enterDataDirectory(DataPaths& paths, std::string& error)
{
    if (!resolveDataPaths(currentPathEnvironment(), paths, error))
        return false;
    std::error_code failure;
    fs::current_path(paths.dataDirectory, failure);
    if (failure) {
        error = "Failed to enter the game data folder '" + paths.dataDirectory + "': " + failure.message();
        return false;
    }
    return true;
}

std::string writtenFilePath(const DataPaths& paths, const std::string& setting)
{
    if (setting.empty() || fs::path(setting).is_absolute())
        return setting;
    if (paths.stateDirectory.empty())
        return startRelativePath(paths, setting);

    const fs::path file = fs::path(paths.stateDirectory) / setting;
    // A folder that cannot be made is not reported here: the writer names the file it
    // could not write, which is the message the player can act on.
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    return normalised(file);
}

std::string startRelativePath(const DataPaths& paths, const std::string& path)
{
    if (path.empty() || fs::path(path).is_absolute())
        return path;
    return normalised(fs::path(paths.startDirectory) / path);
}
