/*
 * Builds the named-tuple types Controls, Event and Replay through collections.namedtuple, along
 * with the Python strings for event kinds, surfaces and teams, and keeps them all in one
 * process-wide PyTypes. define must run before controls, event or replay, because these reach that
 * object through types(). event converts a MatchEvent field by field, turning negative indices and
 * the team of any non-goal event into None.
 */
#include "python/PyTypes.h"

#include <vector>

namespace py = pybind11;

namespace {
// Kept for the life of the process: Python objects must not be released after the
// interpreter shuts down, so this is never deleted.
PyTypes* theTypes = nullptr;

// defaults fills fields from the right, so Controls gets all five and can be built with no
// arguments, while Event and Replay, given empty tuples, need every field; module sets each type's
// __module__ to ovu, where define also places them.
py::object namedTuple(const char* name, const std::vector<const char*>& fields, const py::tuple& defaults)
{
    py::list names;
    for (const char* field : fields)
        names.append(field);
    return py::module_::import("collections").attr("namedtuple")(name, names, py::arg("defaults") = defaults,
                                                                   py::arg("module") = "ovu");
}

// Position of each kind in eventNames, so the two must keep the same order.
int eventIndex(EventType type)
{
    switch (type) {
    case EventType::Goal: return 0;
    case EventType::KickoffStart: return 1;
    case EventType::KickoffEnd: return 2;
    case EventType::Countdown: return 3;
    case EventType::Pickup: return 4;
    case EventType::Jump: return 5;
    case EventType::Boost: return 6;
    case EventType::BallTouch: return 7;
    case EventType::BallHit: return 8;
    case EventType::CarHit: return 9;
    }
    return 0;
}

// Negative values mean no car or index: car -1 becomes None, car 1 stays 1.
py::object optionalIndex(int value)
{
    return value < 0 ? py::object(py::none()) : py::object(py::int_(value));
}
}

PyTypes& PyTypes::types()
{
    return *theTypes;
}

void PyTypes::define(py::module_& m)
{
    // A second define, as on a module reload, reuses the same object and overwrites its fields.
    if (!theTypes)
        theTypes = new PyTypes;
    PyTypes& t = *theTypes;
    t.controlsType = namedTuple("Controls", {"throttle", "steer", "boost", "jump", "upright"},
                                py::make_tuple(0.0, 0.0, false, false, false));
    t.eventType = namedTuple("Event", {"type", "car", "team", "index", "surface", "position", "impulse"},
                             py::make_tuple());
    t.replayType = namedTuple("Replay", {"minutes", "ticks", "controls", "ball_commands", "hashes", "final_hash"},
                              py::make_tuple());
    const char* events[10] = {"goal", "kickoff_start", "kickoff_end", "countdown", "pickup",
                              "jump", "boost",         "ball_touch",  "ball_hit",  "car_hit"};
    for (int i = 0; i < 10; ++i)
        t.eventNames[i] = py::str(events[i]);
    // In Surface's order, None first.
    const char* surfaces[7] = {"", "floor", "wall", "ceiling", "goal_frame", "car", "ball"};
    t.surfaceNames[0] = py::none();
    for (int i = 1; i < 7; ++i)
        t.surfaceNames[i] = py::str(surfaces[i]);
    t.teamNames[0] = py::str("blue");
    t.teamNames[1] = py::str("red");
    m.attr("Controls") = t.controlsType;
    m.attr("Event") = t.eventType;
    m.attr("Replay") = t.replayType;
}

py::object PyTypes::controls(const CarControls& c)
{
    return types().controlsType(c.throttle, c.steer, c.boost, c.jump, c.upright);
}

py::object PyTypes::event(const MatchEvent& event)
{
    const PyTypes& t = types();
    const bool goal = event.type == EventType::Goal;
    // Only goal events carry a team; for every other kind the team field is None.
    const py::object team = goal ? t.teamNames[event.team == Team::Blue ? 0 : 1] : py::object(py::none());
    return t.eventType(t.eventNames[eventIndex(event.type)], optionalIndex(event.car), team,
                       optionalIndex(event.index), t.surfaceNames[static_cast<int>(event.surface)],
                       py::make_tuple(event.position.x, event.position.y, event.position.z), event.impulse);
}

py::bytes PyTypes::bytesOf(const MatchSnapshot& snapshot)
{
    // Copies the snapshot's bytes into a new Python bytes object.
    return py::bytes(reinterpret_cast<const char*>(snapshot.bytes.data()), snapshot.bytes.size());
}
