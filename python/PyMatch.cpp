/*
 * Binds a Match for Python as ovu.Match, with an EpisodeRecording beside it that follows every
 * change. Each tick parses both cars' controls, runs the match and, if the match was not already
 * over, adds the controls to the recording. restore, the set_ calls and from_replay instead mark
 * the recording lost once they succeed, since a replay starts from a fresh match and holds only
 * controls. save_replay passes the recording, settings rebuilt from the kept minutes and
 * goal-replay flag, and the current state hash to EpisodeRecording::write. Bodies cross into
 * Python as 13 floats in BODY_FIELDS order.
 */
#include "python/PyMatch.h"

#include "python/Arguments.h"
#include "python/Observation.h"
#include "python/PyTypes.h"
#include "play/ReplaySession.h"
#include "sim/ReplayFile.h"

#include <pybind11/numpy.h>

#include <algorithm>

namespace py = pybind11;

namespace {
constexpr int kBodySize = 13; // position (3), rotation w, x, y, z (4), velocity (3), spin (3)

MatchSettings settingsOf(double minutes, bool goalReplays)
{
    MatchSettings settings;
    settings.gameTimeMinutes = minutes;
    settings.goalReplays = goalReplays;
    return settings;
}

// The match of the replay at `path` as it stands after match tick `tick`, to play on from.
std::unique_ptr<PyMatch> fromReplay(const py::handle& path, const py::handle& tick)
{
    const std::string file = pathOf(path, "path");
    Replay replay;
    std::string error;
    if (!readReplayFile(file, replay, error))
        throw py::value_error(error);
    // The tick is read as any number, then required to be whole and within [startTick, startTick +
    // ticks]. For a replay starting at 0 with 600 ticks, 0 and 600 pass while 600.5 and 601 do
    // not. The range test comes first, so the cast to int64_t only sees values in range.
    const double at = numberOf(tick, "tick");
    const int64_t first = replay.startTick(), last = replay.startTick() + replay.ticks();
    if (!(at >= static_cast<double>(first) && at <= static_cast<double>(last)) ||
        at != static_cast<double>(static_cast<int64_t>(at)))
        throw py::value_error("tick must be a whole number from " + std::to_string(first) + " to " + std::to_string(last));
    // The replay is played up to the tick. A replay whose re-simulation differs, or whose state
    // the new match will not restore, is refused.
    ReplaySession session(replay);
    session.seek(static_cast<int64_t>(at));
    auto taken = std::make_unique<PyMatch>(replay.settings());
    if (session.differs() || !taken->match.restore(session.match().snapshot()))
        throw py::value_error("the replay '" + file + "' differs from this game's match: it cannot be taken over");
    // This match was not reached from idle ticks and controls alone, so it can never be saved as a
    // replay.
    taken->recording.lose("the match was taken over from a replay (ovu-sim --from-replay records such a match)");
    return taken;
}

// Index 3 is qw, so the rotation comes out as w, x, y, z, the order bodyOf takes it in.
void putBody(const BodyState& body, float* out)
{
    const float values[kBodySize] = {body.pose.p.x,          body.pose.p.y,          body.pose.p.z,
                                     body.pose.q.w,          body.pose.q.x,          body.pose.q.y,
                                     body.pose.q.z,          body.linearVelocity.x,  body.linearVelocity.y,
                                     body.linearVelocity.z,  body.angularVelocity.x, body.angularVelocity.y,
                                     body.angularVelocity.z};
    std::copy(values, values + kBodySize, out);
}

// Both controls are read before the match moves, so a bad red argument leaves the match untouched.
// over is taken before the tick: ticks run after the end are not recorded, while the tick that
// ends the match is.
py::list tick(PyMatch& self, const py::handle& blue, const py::handle& red)
{
    const CarControls b = controlsOf(blue, "blue controls");
    const CarControls r = controlsOf(red, "red controls");
    const bool over = self.match.isOver();
    py::list events;
    for (const MatchEvent& event : self.match.tick(b, r))
        events.append(PyTypes::event(event));
    if (!over)
        self.recording.add(b, r);
    return events;
}

// Called after the setter has run: the recording is lost only when the match accepted the change.
// A refusal raises and leaves the recording as it was.
void stage(PyMatch& self, bool done, const char* what)
{
    if (!done)
        throw py::value_error(std::string(what) + " cannot be set");
    self.recording.lose("the match was staged (set_ball, set_car or set_boost), which a replay cannot show");
}
}

// minutes and goalReplays are kept beside the match because save_replay rebuilds the settings from
// them.
PyMatch::PyMatch(double length, bool goalReplays)
    : match(settingsOf(length, goalReplays)), minutes(length), goalReplays(goalReplays)
{
}

PyMatch::PyMatch(const MatchSettings& settings)
    : match(settings), minutes(settings.gameTimeMinutes), goalReplays(settings.goalReplays)
{
}

void PyMatch::bind(py::module_& m)
{
    // Five zeros, the controls either car gets when tick is called without them.
    const py::tuple idle = py::make_tuple(0, 0, 0, 0, 0);
    py::class_<PyMatch>(m, "Match", "One match, stepped one tick (1/60 s) at a time; deterministic.")
        .def(py::init([](const py::object& minutes, bool goalReplays) {
                 // minutes goes through minutesOf, so a length outside (0, 1000] is refused before
                 // any match is made.
                 return std::make_unique<PyMatch>(minutesOf(minutes), goalReplays);
             }),
             py::arg("minutes") = 3.0, py::arg("goal_replays") = false,
             "A match of this many minutes; goal_replays: each goal is followed by its replay, a fixed "
             "stretch before the kick-off (in_goal_replay), as in the game.")
        .def_static("from_replay", &fromReplay, py::arg("path"), py::arg("tick"),
                    "The match of a replay file as it stands after match tick `tick`, clock and score included, "
                    "to play on from (taking it over). ValueError for a file that is not a replay, a tick "
                    "outside it, or a replay this game does not re-simulate exactly. It cannot be saved with "
                    "save_replay.")
        .def("tick", &tick, py::arg("blue") = idle, py::arg("red") = idle,
             "One tick with both cars' controls (Controls or five numbers); returns the tick's events.")
        .def_property_readonly("ball",
                               [](const PyMatch& self) {
                                   py::array_t<float> out(kBodySize);
                                   putBody(self.match.ball(), out.mutable_data());
                                   return out;
                               },
                               "The ball as 13 floats, laid out as BODY_FIELDS.")
        .def_property_readonly("cars",
                               [](const PyMatch& self) {
                                   // The array is row-major (2, 13), so car 1's row begins
                                   // kBodySize floats in.
                                   py::array_t<float> out({2, kBodySize});
                                   putBody(self.match.car(0), out.mutable_data());
                                   putBody(self.match.car(1), out.mutable_data() + kBodySize);
                                   return out;
                               },
                               "Both cars (row 0 blue, 1 red), laid out as BODY_FIELDS.")
        .def_property_readonly("boost",
                               [](const PyMatch& self) {
                                   py::array_t<float> out(2);
                                   out.mutable_data()[0] = self.match.state().boost[0];
                                   out.mutable_data()[1] = self.match.state().boost[1];
                                   return out;
                               })
        .def_property_readonly("score",
                               [](const PyMatch& self) {
                                   return py::make_tuple(self.match.state().blueScore, self.match.state().redScore);
                               })
        .def_property_readonly("minutes", [](const PyMatch& self) { return self.minutes; })
        .def_property_readonly("remaining_seconds", [](const PyMatch& self) { return self.match.remainingSeconds(); })
        .def_property_readonly("is_over", [](const PyMatch& self) { return self.match.isOver(); })
        .def_property_readonly("kickoff_active",
                               [](const PyMatch& self) { return self.match.state().kickoffActive; })
        .def_property_readonly("ticks", [](const PyMatch& self) { return self.match.ticks(); })
        .def_property_readonly("in_goal_replay", [](const PyMatch& self) { return self.match.inGoalReplay(); })
        .def("state_hash", [](const PyMatch& self) { return self.match.stateHash(); })
        .def("snapshot", [](const PyMatch& self) { return PyTypes::bytesOf(self.match.snapshot()); })
        .def(
            "restore",
            [](PyMatch& self, const py::handle& data) {
                // A refused snapshot raises before lose, so the recording is untouched as well.
                if (!self.match.restore(snapshotOf(data)))
                    throw py::value_error("not a snapshot of a match");
                self.recording.lose("the match was restored from a snapshot, which a replay cannot show");
            },
            py::arg("snapshot"), "Restores a snapshot(); ValueError, changing nothing, for other bytes.")
        .def(
            "set_ball",
            [](PyMatch& self, const py::handle& position, const py::handle& rotation, const py::handle& velocity,
               const py::handle& spin) {
                // bodyOf refuses a bad position or rotation before setBall runs.
                stage(self, self.match.setBall(bodyOf(position, rotation, velocity, spin)), "the ball");
            },
            py::arg("position"), py::arg("rotation") = py::make_tuple(1, 0, 0, 0),
            py::arg("velocity") = py::make_tuple(0, 0, 0), py::arg("angular_velocity") = py::make_tuple(0, 0, 0),
            "Puts the ball at a position inside the arena with a rotation (w, x, y, z) and velocities.")
        .def(
            "set_car",
            [](PyMatch& self, const py::handle& car, const py::handle& position, const py::handle& rotation,
               const py::handle& velocity, const py::handle& spin) {
                const int k = carOf(car);
                stage(self, self.match.setCar(k, bodyOf(position, rotation, velocity, spin)), "the car");
            },
            py::arg("car"), py::arg("position"), py::arg("rotation") = py::make_tuple(1, 0, 0, 0),
            py::arg("velocity") = py::make_tuple(0, 0, 0), py::arg("angular_velocity") = py::make_tuple(0, 0, 0),
            "Puts car 0 (blue) or 1 (red) at a position inside the arena with a rotation (w, x, y, z) and "
            "velocities.")
        .def(
            "set_boost",
            [](PyMatch& self, const py::handle& car, const py::handle& boost) {
                const int k = carOf(car);
                // Here the boost is only checked for being a finite number; any limiting of its
                // range is left to setBoost.
                stage(self, self.match.setBoost(k, static_cast<float>(numberOf(boost, "boost"))), "boost");
            },
            py::arg("car"), py::arg("boost"), "Sets a car's boost, clamped to 0..100.")
        .def(
            "observation",
            [](const PyMatch& self, const py::handle& car, const py::handle& minutes) {
                const int k = carOf(car);
                py::array_t<float> out(static_cast<py::ssize_t>(kObservationSize));
                // None uses this match's length for the clock's share; any other value must pass
                // minutesOf.
                observe(self.match, k, minutes.is_none() ? self.minutes : minutesOf(minutes), out.mutable_data());
                return out;
            },
            py::arg("car"), py::arg("minutes") = py::none(),
            "The observation VecEnv gives car 0 or 1 of this match; the clock's share is of this match's "
            "length unless minutes is given.")
        .def(
            "save_replay",
            [](const PyMatch& self, const py::handle& path) {
                std::string error;
                // With no idle tail (idleAfter 0), the replay ends where the match stands. write
                // refuses it unless playback reaches the current state hash.
                if (!self.recording.write(pathOf(path, "path"), settingsOf(self.minutes, self.goalReplays),
                                          self.match.stateHash(), 0, error))
                    throw py::value_error(error);
            },
            py::arg("path"),
            "Writes the match so far as a replay the game shows and ovu-sim --verify-replay verifies. "
            "ValueError for a match that was staged or restored, or that ran with a throttle or steering "
            "between a replay's steps of 1/127 (see quantised).");
}
