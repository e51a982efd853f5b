// The Python module's compiled half, ovu._core: the match, the computer player, replays and
// the vectorised environment's engine. Values cross into Python as named tuples and NumPy
// arrays; many matches step on C++ threads with the Python lock released. The package
// around it (python/ovu) adds the spaces and the adapters.

#include "bot/Bot.h"
#include "python/Arguments.h"
#include "python/Observation.h"
#include "python/PyMatch.h"
#include "python/PyTypes.h"
#include "python/PyVecEnv.h"
#include "sim/Replay.h"
#include "sim/ReplayFile.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <array>
#include <memory>
#include <string>

namespace py = pybind11;

namespace {

// Five numbers per car, in the order readReplay writes them: throttle, steer, boost, jump and
// upright.
constexpr int kActionSize = 5;

// The computer player for either car: one C++ bot per car, made when the car first asks.
class PyBot {
public:
    PyBot(BotLevel level, uint64_t seed) : level(level), seed(seed) {}

    // The type is checked before the cast, so a wrong object gives a ValueError rather than a cast
    // error. Each car's Bot is made on that car's first call, with the level and seed given at
    // construction, and the same Bot is asked on every later call for that car.
    py::object act(const py::handle& given, const py::handle& car)
    {
        if (!py::isinstance<PyMatch>(given))
            throw py::value_error("match must be an ovu.Match");
        const PyMatch& match = py::cast<const PyMatch&>(given);
        const int k = carOf(car);
        std::unique_ptr<Bot>& bot = bots[static_cast<size_t>(k)];
        if (!bot)
            bot = std::make_unique<Bot>(k, level, seed);
        return PyTypes::controls(bot->decide(match.match));
    }

private:
    BotLevel level;
    uint64_t seed;
    std::array<std::unique_ptr<Bot>, 2> bots;
};

// Two pointers walk the arrays in C order: for each tick, blue then red, five control floats and
// one ball command each. Red's steer on tick 3 is therefore float (3*2+1)*5+1 = 36. Booleans
// become 1.0 or 0.0.
py::object readReplay(const py::handle& given)
{
    const std::string path = pathOf(given, "path");
    Replay replay;
    std::string error;
    if (!readReplayFile(path, replay, error))
        throw py::value_error(error);
    const py::ssize_t ticks = static_cast<py::ssize_t>(replay.ticks());
    py::array_t<float> controls({ticks, py::ssize_t{2}, py::ssize_t{kActionSize}});
    py::array_t<int8_t> ballCommands({ticks, py::ssize_t{2}});
    float* c = controls.mutable_data();
    int8_t* b = ballCommands.mutable_data();
    ReplayCursor cursor(replay);
    while (!cursor.done()) {
        const ReplayTick tick = cursor.next();
        for (const CarControls* car : {&tick.blue, &tick.red}) {
            *c++ = car->throttle;
            *c++ = car->steer;
            *c++ = car->boost ? 1.0f : 0.0f;
            *c++ = car->jump ? 1.0f : 0.0f;
            *c++ = car->upright ? 1.0f : 0.0f;
            *b++ = static_cast<int8_t>(car->ball);
        }
    }
    // One entry per hash the replay holds, copied into a flat uint64 array.
    py::array_t<uint64_t> hashes(static_cast<py::ssize_t>(replay.hashes().size()));
    std::copy(replay.hashes().begin(), replay.hashes().end(), hashes.mutable_data());
    return PyTypes::replay()(replay.settings().gameTimeMinutes, replay.ticks(), controls, ballCommands, hashes,
                             replay.finalHash());
}

} // namespace

PYBIND11_MODULE(_core, m)
{
    m.doc() = "The compiled half of ovu: the match, its computer player, replays and the vectorised environment.";

    PyTypes::define(m);
    // Names of the 13 floats in the order putBody writes a body.
    m.attr("BODY_FIELDS") = py::make_tuple("x", "y", "z", "qw", "qx", "qy", "qz", "vx", "vy", "vz", "wx", "wy", "wz");
    m.attr("OBSERVATION_SIZE") = kObservationSize;
    m.attr("ACTION_SIZE") = kActionSize;
    m.attr("TICKS_PER_SECOND") = kTicksPerSecond;

    PyMatch::bind(m);

    py::class_<PyBot>(m, "Bot", "The game's computer player.")
        .def(py::init([](const py::handle& level, const py::handle& seed) {
                 return std::make_unique<PyBot>(levelOf(level), seedOf(seed, "seed"));
             }),
             py::arg("level") = "normal", py::arg("seed") = 0)
        .def("act", &PyBot::act, py::arg("match"), py::arg("car"),
             "This tick's Controls for car 0 or 1; call once per tick, before the match's tick.");

    m.def("read_replay", &readReplay, py::arg("path"),
          "A replay file's minutes, ticks, controls (ticks, 2, 5), ball commands (ticks, 2), hashes after every "
          "60th tick and final hash; ValueError for a file that is not a whole replay.");
    m.def(
        "quantised",
        [](const py::handle& controls) {
            // The controls pass through controlsOf first, so bad input is refused with the same
            // messages as a tick.
            return PyTypes::controls(quantisedControls(controlsOf(controls, "controls")));
        },
        py::arg("controls"),
        "Controls with throttle and steering on a replay's steps of 1/127 (clamped to -1..1), as a match "
        "must run with to be saved as a replay.");

    PyVecEnv::bind(m);
}
