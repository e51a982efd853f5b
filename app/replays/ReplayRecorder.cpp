/*
 * Records the match the loop runs. When the path is set, the loop's control source is wrapped so
 * both cars' controls reach the match quantised, and a tick listener stores every tick with the
 * controls the match got. write() finishes the recording with the match's current state and writes
 * the file. With an empty path, recording and writing do nothing and writing succeeds.
 */
#include "app/replays/ReplayRecorder.h"

#include "sim/ReplayFile.h"

#include <iostream>

ReplayRecorder::ReplayRecorder(const MatchSettings& settings, std::string path)
    : recording(settings), path(std::move(path))
{
}

void ReplayRecorder::attach(LoopState& loop)
{
    if (path.empty())
        return;
    // The source is captured as it is now, so any source installed after attach() bypasses
    // quantisation and recording.
    loop.controls = [source = loop.controls](const Match& match, const TickControls& devices) {
        TickControls controls = source(match, devices);
        controls.blue = quantisedControls(controls.blue);
        controls.red = quantisedControls(controls.red);
        return controls;
    };
    loop.tickListeners.push_back([this](const Match& match, const TickControls& controls,
                                        const std::vector<MatchEvent>&) {
        recording.recordTick(match, controls.blue, controls.red);
    });
}

bool ReplayRecorder::write(const Match& match)
{
    if (path.empty())
        return true;
    std::string error;
    // finish() fails when the match has run longer than a replay can hold; that gets its own
    // message.
    if (!recording.finish(match))
        error = "Could not write the replay file '" + path + "' (the match ran longer than a replay holds, 24 hours)";
    else if (writeReplayFile(path, recording, error))
        return true;
    // A failed write leaves the error writeReplayFile() gave, printed on one line.
    std::cout << error << std::endl;
    return false;
}
