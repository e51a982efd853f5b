#pragma once

#include "app/loop/MainLoop.h"
#include "sim/Replay.h"

#include <memory>
#include <string>
#include <vector>

struct DataPaths;
struct InputFrame;
struct CommandInput;
class ReplaySession;
struct ReplayGoal;

// Watching a recorded match: the game's own match screen, views, heads-up display and
// effects, with the replay as the control source. No key drives a car. The viewer's controls:
//
//   P, a pad's Start, a click on the picture    pause, resume
//   Left, Right, a pad's d-pad                  5 s back, ahead (paused, the pad steps a tick)
//   Comma, Period                               a tick back, ahead (it pauses)
//   Down, Up, a pad's d-pad, the mouse wheel    slower, faster: 0.25, 0.5, 1, 2, 4 times
//   Page Up, Page Down, a pad's X, A            the previous, the next goal
//   the timeline along the bottom               a click or a drag goes there
//   H                                           hides or shows the line naming these
//   Escape, a pad's B                           leaves the replay
//
// A jump restores the snapshot at or before the tick and plays on from it: a second match
// reads the replay ahead of the one shown, keeping a snapshot a second and noting the goals.
class ReplayPlayer {
public:
    static constexpr int64_t kSeekTicks = 5 * kTicksPerSecond;
    static constexpr int64_t kGoalLeadTicks = 3 * kTicksPerSecond; // a goal is shown from this before it
    static constexpr int64_t kReadTicksPerFrame = 30;              // of the replay read ahead each frame
    static constexpr int kSpeedCount = 5;
    static constexpr double kSpeeds[kSpeedCount] = {0.25, 0.5, 1.0, 2.0, 4.0};

    // What a frame's input did to the replay.
    enum class Action { None, Leave, Jumped };

    ReplayPlayer(Replay replay, std::string path);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // The match to watch is made from these.
    const MatchSettings& matchSettings() const { return replay.settings(); }

    // Makes the loop take the replay's controls and check its stored hashes as the match
    // goes. The player must outlive the loop's ticks.
    void attach(LoopState& loop);

    // The frame's keys, pad commands and mouse for a window of `width` x `height` pixels, acted
    // on `match` (the one shown, made from matchSettings()); also reads a little more of the
    // replay ahead. Jumped: the match was set to another tick, the view must follow it.
    Action update(const InputFrame& input, Match& match, int width, int height);
    // Whether the command is the viewer's, not the game's (the replay's keys and pad buttons).
    static bool takes(const CommandInput& command);

    // The ticks to run of the `owed` a frame owes at normal speed.
    int ticksFor(int owed);

    // The match shown at `tick` (clamped to the replay), paused or not as it was.
    void seek(Match& match, int64_t tick);
    void togglePause() { paused = !paused; }
    void faster() { speedIndex = std::min(speedIndex + 1, kSpeedCount - 1); }
    void slower() { speedIndex = std::max(speedIndex - 1, 0); }
    // To the previous or the next goal (kGoalLeadTicks before it); false, changing nothing,
    // when there is none that way.
    bool previousGoal(Match& match);
    bool nextGoal(Match& match);

    bool isPaused() const { return paused; }
    bool isAtEnd() const { return cursor.done(); }
    double speed() const { return kSpeeds[speedIndex]; }
    bool hintsShown() const { return hints; }
    // The sound is held off while the replay runs at any speed but its own.
    bool silent() const { return speedIndex != kNormalSpeed; }
    // A stored hash did not match the match's state: this game does not replay it exactly.
    bool differs() const { return mismatchReported; }

    // The match's ticks at the replay's start and end.
    int64_t startTick() const { return replay.startTick(); }
    int64_t endTick() const { return replay.startTick() + replay.ticks(); }
    // The goals read so far (all of them once the replay is read through), in tick order.
    const std::vector<ReplayGoal>& goals() const;

    // Chosen in the replay library: leaving it (Escape, or after its end) goes back there.
    bool openedFromLibrary = false;

private:
    static constexpr int kNormalSpeed = 2;

    void checkHash(const Match& match);
    bool keys(const InputFrame& input, Match& match, bool& jumped);
    bool padCommands(const InputFrame& input, Match& match, bool& jumped);
    bool mouse(const InputFrame& input, Match& match, int width, int height);

    Replay replay;
    std::string path;
    ReplayCursor cursor;
    std::unique_ptr<ReplaySession> reader;
    bool paused = false;
    bool mismatchReported = false;
    int speedIndex = kNormalSpeed;
    double owedFraction = 0.0; // of a tick, carried between frames off normal speed
    bool hints = true;
    bool dragging = false; // the timeline is held by the mouse
};

// The replay `file` names (as typed, relative to where the game was started) for the game
// to watch. Returns -1 with `player` set, or 1 after one line for a file that cannot be played.
int openReplayFromArguments(const std::string& file, const DataPaths& paths, std::unique_ptr<ReplayPlayer>& player);
