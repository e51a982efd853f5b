#pragma once

#include "sim/Controls.h"
#include "sim/Match.h"
#include "sim/MatchEvent.h"

#include <pybind11/pybind11.h>

// The module's named tuples (Controls, Event, Replay), made once when the module loads and
// then looked up without an import per call.
class PyTypes {
public:
    static void define(pybind11::module_& m);

    static pybind11::object controls(const CarControls& controls);
    static pybind11::object event(const MatchEvent& event);
    static pybind11::object replay() { return types().replayType; }
    static pybind11::bytes bytesOf(const MatchSnapshot& snapshot);

private:
    static PyTypes& types();

    pybind11::object controlsType;
    pybind11::object eventType;
    pybind11::object replayType;
    pybind11::object surfaceNames[7];
    pybind11::object eventNames[10];
    pybind11::object teamNames[2];
};
