/*
 * Lists, names, writes and prunes the replay files of one folder, where each file name carries the
 * match's end time, score and mode. parseName reads such a name back through kNamePattern, and
 * namedEntries gathers the matching files sorted newest first. listReplays then opens each one to
 * learn its length or to mark it damaged. keepReplay writes a new file and, using that same order,
 * removes the entries past kReplaysKept, and keepInLibrary supplies it the local time and the
 * match's score.
 */
#include "app/replays/ReplayLibrary.h"

#include "app/settings/DataPaths.h"
#include "sim/Match.h"

#include "sim/MatchTiming.h"
#include "sim/ReplayFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <regex>

namespace fs = std::filesystem;

namespace {

// Groups 1 to 6 are the date and time, 7 and 8 the goals (one to four digits), and the optional
// group 9 is the mode of lowercase words with at most one hyphen, such as "computer-hard". A name
// that does not match is neither listed nor removed.
const std::regex kNamePattern(
    R"((\d{4})-(\d{2})-(\d{2})_(\d{2})-(\d{2})-(\d{2})_(\d{1,4})-(\d{1,4})(?:_([a-z]+(?:-[a-z]+)?))?\.ovureplay)");

bool parseName(const std::string& name, ReplayEntry& entry)
{
    std::smatch m;
    if (!std::regex_match(name, m, kNamePattern))
        return false;
    entry.fileName = name;
    entry.date = m.str(1) + "-" + m.str(2) + "-" + m.str(3) + " " + m.str(4) + ":" + m.str(5) + ":" + m.str(6);
    // At most four digits, so std::stoi cannot overflow here.
    entry.blueGoals = std::stoi(m.str(7));
    entry.redGoals = std::stoi(m.str(8));
    // An unmatched optional group gives "", so files named without a mode get an empty mode.
    entry.mode = m.str(9);
    return true;
}

// The library's files, newest first: the name starts with the date, so newest is last in
// name order. Two of the same second (not made by one game) come in name order.
std::vector<ReplayEntry> namedEntries(const std::string& folder)
{
    std::vector<ReplayEntry> entries;
    std::error_code failure;
    // Any iteration error ends the loop quietly, so a missing or unreadable folder gives an empty
    // list.
    for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
        ReplayEntry entry;
        if (!parseName(it->path().filename().string(), entry))
            continue;
        entry.path = it->path().string();
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), [](const ReplayEntry& a, const ReplayEntry& b) {
        // The zero-padded "YYYY-MM-DD HH:MM:SS" text compares in time order, so a greater string
        // is newer.
        return a.date != b.date ? a.date > b.date : a.fileName > b.fileName;
    });
    return entries;
}

}

std::string replayMode(bool computerBlue, bool computerRed, const std::string& level)
{
    if (computerBlue && computerRed)
        return "watch";
    if (computerBlue || computerRed)
        return "computer-" + level;
    return "players";
}

std::string replayModeText(const std::string& mode)
{
    if (mode == "players")
        return "Two players";
    if (mode == "watch")
        return "Watching the computer";
    if (mode == "online")
        return "Online";
    if (mode == "takenover")
        return "Taken over";
    const std::string computer = "computer-";
    if (mode.compare(0, computer.size(), computer) == 0)
        return "Against the computer (" + mode.substr(computer.size()) + ")";
    return mode;
}

std::string replayFileName(const std::tm& when, int blueGoals, int redGoals, const std::string& mode)
{
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d_%H-%M-%S", &when);
    // For example, a score of 3 to 1 in mode "watch" ends the name with "_3-1_watch.ovureplay".
    return std::string(date) + "_" + std::to_string(blueGoals) + "-" + std::to_string(redGoals) +
           (mode.empty() ? "" : "_" + mode) + ".ovureplay";
}

std::vector<ReplayEntry> listReplays(const std::string& folder)
{
    std::vector<ReplayEntry> entries = namedEntries(folder);
    for (ReplayEntry& entry : entries) {
        Replay replay;
        std::string error;
        if (readReplayFile(entry.path, replay, error)) {
            entry.lengthSeconds = static_cast<double>(replay.ticks()) / kTicksPerSecond;
        } else {
            entry.damaged = true;
            // The reading's line names the file; the list names it already.
            const std::string named = "'" + entry.path + "': ";
            // Only the text after the "'path': " prefix is kept; without that prefix the whole
            // error stays.
            const size_t at = error.find(named);
            entry.problem = at == std::string::npos ? error : error.substr(at + named.size());
        }
    }
    return entries;
}

bool keepReplay(const std::string& folder, const Replay& replay, const std::tm& when, int blueGoals,
                int redGoals, std::string& error, const std::string& mode)
{
    std::error_code failure;
    fs::create_directories(folder, failure);
    if (failure) {
        error = "Could not make the replays folder '" + folder + "': " + failure.message();
        return false;
    }
    const std::string path = (fs::path(folder) / replayFileName(when, blueGoals, redGoals, mode)).string();
    if (!writeReplayFile(path, replay, error))
        return false;
    const std::vector<ReplayEntry> entries = namedEntries(folder);
    // Entries are sorted newest first, so indices from kReplaysKept onward are the oldest. Removal
    // failures are ignored, and the keep still counts as done.
    for (size_t i = kReplaysKept; i < entries.size(); ++i)
        fs::remove(entries[i].path, failure);
    return true;
}

bool deleteReplay(const ReplayEntry& entry, std::string& error)
{
    std::error_code failure;
    // fs::remove returns false without an error code when the file is already gone, which gets its
    // own message.
    if (!fs::remove(entry.path, failure) || failure) {
        error = "Could not delete the replay '" + entry.path + "': " +
                (failure ? failure.message() : std::string("it is no longer there"));
        return false;
    }
    return true;
}

std::string replayLibraryFolder(const DataPaths& paths)
{
    // Without a state folder the library lies relative to where the game started.
    if (paths.stateDirectory.empty())
        return startRelativePath(paths, "replays");
    return paths.stateDirectory + "/replays";
}

void keepInLibrary(const Replay& replay, const Match& match, const std::string& folder, const std::string& mode)
{
    // A recording with no ticks is dropped without writing anything.
    if (replay.ticks() == 0)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    std::string error;
    if (!keepReplay(folder, replay, local, match.state().blueScore, match.state().redScore, error,
                    replay.takenOver() ? "takenover" : mode))
        std::cout << error << std::endl;
}
