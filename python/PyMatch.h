#pragma once

#include "python/EpisodeRecording.h"
#include "sim/Match.h"

#include <pybind11/pybind11.h>

// ovu.Match: a match stepped from Python, which keeps its own length (for observations) and
// the controls it ran with, so that it can be saved as a replay.
class PyMatch {
public:
    explicit PyMatch(double minutes, bool goalReplays = false);
    explicit PyMatch(const MatchSettings& settings);

    Match match;
    double minutes;
    bool goalReplays;
    EpisodeRecording recording;

    static void bind(pybind11::module_& m);
};
