#pragma once

#include "app/input/Key.h"
#include "app/loop/MainLoop.h"
#include "sim/Replay.h"

#include <memory>
#include <string>

struct DataPaths;

// Watching a recorded match: the game's own match screen, views, heads-up display and
// effects, with the replay as the control source. Space pauses and resumes, Right arrow steps
// 5 s ahead, Escape quits (the viewer's keys, taken before the game's); no key drives a car.
class ReplayPlayer {
public:
    static constexpr int64_t kStepTicks = 5 * kTicksPerSecond;

    ReplayPlayer(Replay replay, std::string path);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // The match to watch is made from these.
    const MatchSettings& matchSettings() const { return replay.settings(); }

    // Makes the loop take the replay's controls and check its stored hashes as the match
    // goes. The player must outlive the loop's ticks.
    void attach(LoopState& loop);

    // The viewer's keys: Space, Right and Escape act when released; true for these keys.
    static bool isViewerKey(Key key);
    void togglePause() { paused = !paused; }

    bool isPaused() const { return paused; }
    bool isAtEnd() const { return cursor.done(); }
    // A stored hash did not match the match's state: this game does not replay it exactly.
    bool differs() const { return mismatchReported; }

private:
    void checkHash(const Match& match);

    Replay replay;
    std::string path;
    ReplayCursor cursor;
    bool paused = false;
    bool mismatchReported = false;
};

// The replay `file` names (as typed, relative to where the game was started) for the game
// to watch. Returns -1 with `player` set, or 1 after one line for a file that cannot be played.
int openReplayFromArguments(const std::string& file, const DataPaths& paths, std::unique_ptr<ReplayPlayer>& player);
