#pragma once

#include "sim/Replay.h"

class Match;
struct DataPaths;

#include <ctime>
#include <string>
#include <vector>

// Every match played is kept in the replays folder of the state folder, named by when it
// ended and how it ended: `2026-12-16_21-30-05_3-1.ovureplay` (blue's goals, then red's).
// Only the newest kReplaysKept are kept; files of other names are never touched.
constexpr int kReplaysKept = 50;

struct ReplayEntry {
    std::string path;
    std::string fileName;
    std::string date;            // "2026-12-16 21:30:05"
    int blueGoals = 0;
    int redGoals = 0;
    std::string mode;            // how it was played (replayModeText); empty for older files
    double lengthSeconds = 0.0;  // of the whole recording, kick-offs included
    // A file that cannot be played is listed with the reason and never opened for watching.
    bool damaged = false;
    std::string problem;
};

// How a match was played, as its file name keeps it: "players" (two at one keyboard),
// "computer-LEVEL" (against the computer at that level), "watch" (the computer against
// itself), "online", "takenover" (played on from a moment of a replay).
std::string replayMode(bool computerBlue, bool computerRed, const std::string& level);
// The mode as the library shows it: "Two players", "Against the computer (hard)", ...
std::string replayModeText(const std::string& mode);

// "YYYY-MM-DD_HH-MM-SS_B-R_MODE.ovureplay" for a match that ended at local time `when`
// (without "_MODE" when the mode is empty).
std::string replayFileName(const std::tm& when, int blueGoals, int redGoals, const std::string& mode = "");

// The replays in `folder`, newest first. A missing folder is an empty library.
std::vector<ReplayEntry> listReplays(const std::string& folder);

// Writes the replay into `folder` (made when missing) under the name of its end and score,
// then removes the oldest beyond kReplaysKept. False with `error`, one line, when the replay
// cannot be written; the library is left as it was then.
bool keepReplay(const std::string& folder, const Replay& replay, const std::tm& when, int blueGoals,
                int redGoals, std::string& error, const std::string& mode = "");

// Removes one replay of the library. False with `error`, one line, when it cannot.
bool deleteReplay(const ReplayEntry& entry, std::string& error);

// The folder of the replay library: replays/ in the state folder.
std::string replayLibraryFolder(const DataPaths& paths);

// Adds a finished recording to the library in `folder`, named by the match's score and the
// mode (a taken-over match's is "takenover" whatever it is given); a recording without a tick
// is not kept. A file that cannot be written is reported on one line.
void keepInLibrary(const Replay& replay, const Match& match, const std::string& folder, const std::string& mode);
