#pragma once

#include "app/loop/MainLoop.h"
#include "sim/Replay.h"

#include <string>

// Records the match the main loop plays. It stands between the loop's control source and
// the match, so the match runs with the controls exactly as the replay keeps them (an
// analogue stick's value quantised), and notes every tick the match actually ran.
class ReplayRecorder {
public:
    // An empty path records nothing.
    ReplayRecorder(const MatchSettings& settings, std::string path);
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Wraps the loop's control source as it is now (install every other source first) and
    // listens to its ticks. The recorder must outlive the loop's ticks.
    void attach(LoopState& loop);

    // Writes the recording, ending with the match's state now, as a whole new file in place
    // of the old one. A file that cannot be written is reported on one line; nothing else
    // changes. False then.
    bool write(const Match& match);

    // Starts an empty recording for the next match (a rematch), written to the same file.
    void restart(const MatchSettings& settings) { recording = Replay(settings); }

    const Replay& replay() const { return recording; }

private:
    Replay recording;
    std::string path;
};
