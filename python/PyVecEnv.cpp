/*
 * Turns Python arguments into VecEnvSettings, checked arrays and snapshots, then hands the work to
 * a VecEnv while Python's lock is released. Every call that touches the VecEnv first takes the
 * mutex through hold(), which raises RuntimeError once close has dropped it. The size properties
 * come from fields copied at construction, so they still answer after close. step lends numpy
 * buffers to VecEnv through a StepOutput of raw pointers, then builds infos: ticks on every step,
 * and episode totals and final observations only when some row ended.
 */
#include "python/PyVecEnv.h"

#include "python/Arguments.h"
#include "python/Observation.h"
#include "python/PyTypes.h"

#include <cmath>

namespace py = pybind11;

namespace {
// Columns of an action row, which VecEnv reads as throttle, steer, boost, jump and upright; the
// last three count as on above 0.5.
constexpr int kActionSize = 5;
constexpr int kMostEnvs = 65536;

// Shape of a 2-D array; zero rows gives an empty array, which step uses for final observations in
// next_step mode.
std::vector<py::ssize_t> rowsOf(int rows, size_t columns)
{
    return {static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(columns)};
}
}

// Each argument is checked and converted before the VecEnv is built, so a bad one raises
// ValueError before any match or worker thread exists. The sizes are then copied into plain
// fields, so the readonly properties need neither the lock nor an open VecEnv.
PyVecEnv::PyVecEnv(const py::handle& numEnvs, const py::handle& opponent, const py::handle& level,
                   const py::handle& tickSkip, const py::handle& minutes, const py::handle& seed,
                   const py::handle& threads, const py::handle& rewardWeights, const py::handle& autoresetMode)
{
    VecEnvSettings settings;
    settings.numEnvs = static_cast<int>(wholeNumberOf(numEnvs, "num_envs", 1, kMostEnvs));
    const std::string opponentName = textOf(opponent, "opponent");
    settings.selfPlay = opponentName == "self";
    if (!settings.selfPlay && !parseDriverName(opponentName, settings.opponent.kind))
        throw py::value_error("unknown opponent \"" + opponentName + "\" (" + driverNameList() + " or self)");
    settings.opponent.level = levelOf(level);
    settings.tickSkip = static_cast<int>(wholeNumberOf(tickSkip, "tick_skip", 1, 3600));
    settings.minutes = minutesOf(minutes);
    settings.seed = seedOf(seed, "seed");
    settings.threads = static_cast<int>(wholeNumberOf(threads, "threads (0: one per processor)", 0, 256));
    const std::string mode = textOf(autoresetMode, "autoreset_mode");
    if (mode != "next_step" && mode != "same_step")
        throw py::value_error("unknown autoreset_mode \"" + mode + "\" (next_step or same_step)");
    settings.sameStep = mode == "same_step";
    const RewardWeights weights = weightsOf(rewardWeights, RewardWeights{});
    env = std::make_unique<VecEnv>(settings);
    env->weights = weights;
    envs = env->envs();
    agents = env->agents();
    threadCount = env->threads();
    skip = settings.tickSkip;
    sameStepReset = settings.sameStep;
}

std::unique_lock<std::mutex> PyVecEnv::hold()
{
    // Trying without waiting keeps Python's lock in the common case. When the mutex is busy,
    // Python's lock is let go while waiting, because the holder needs it back after its own
    // release, as step does before building infos. Otherwise the two threads would deadlock.
    std::unique_lock<std::mutex> lock(running, std::try_to_lock);
    if (!lock.owns_lock()) {
        py::gil_scoped_release release;
        lock.lock();
    }
    // Checked only after locking, so a close that won the race is seen.
    if (!env)
        throw std::runtime_error("the VecEnv is closed");
    return lock;
}

int PyVecEnv::envOf(const py::handle& index) const
{
    return static_cast<int>(wholeNumberOf(index, "env", 0, envs - 1));
}

py::tuple PyVecEnv::reset(const py::handle& seed, const py::handle& options)
{
    if (!options.is_none()) {
        if (!py::isinstance<py::dict>(options))
            throw py::value_error("options must be a dict or None");
        // options is accepted only as None or an empty dict: the first key found raises.
        for (const auto& item : py::reinterpret_borrow<py::dict>(options))
            throw py::value_error("unknown reset option \"" + std::string(py::str(item.first)) + "\"");
    }
    std::vector<uint64_t> seeds;
    // Without a seed the vector stays empty, and each match keeps its seed and episode count. One
    // seed gives each match a stream drawn from that seed and its index. A list gives each match
    // its own seed. Either form restarts the episode count.
    if (!seed.is_none()) {
        if (py::isinstance<py::list>(seed) || py::isinstance<py::tuple>(seed) ||
            (py::hasattr(seed, "ndim") && py::cast<int>(seed.attr("ndim")) == 1)) {
            const py::sequence all = py::reinterpret_borrow<py::sequence>(seed);
            if (static_cast<int>(py::len(all)) != envs)
                throw py::value_error("seed must be one whole number or a list of num_envs (" +
                                      std::to_string(envs) + ") of them");
            for (size_t i = 0; i < py::len(all); ++i)
                seeds.push_back(seedOf(all[i], ("seed[" + std::to_string(i) + "]").c_str()));
        } else {
            seeds.push_back(seedOf(seed, "seed"));
        }
    }
    // Allocated before the lock and the release, because making a numpy array needs Python's lock.
    py::array_t<float> obs(rowsOf(agents, kObservationSize));
    std::unique_lock<std::mutex> lock = hold();
    {
        py::gil_scoped_release release;
        env->reset(seeds.empty() ? nullptr : &seeds, obs.mutable_data());
    }
    return py::make_tuple(obs, tickInfos());
}

py::tuple PyVecEnv::step(const py::handle& given)
{
    // Actions are checked before the lock, so a bad array raises without waiting for another call
    // to finish.
    const py::array_t<float> actions = checkedActions(given);
    const py::ssize_t rows = agents;
    py::array_t<float> obs(rowsOf(agents, kObservationSize));
    py::array_t<float> rewards(rows), returns(rows);
    py::array_t<bool> terminated(rows), truncated(rows), ended(rows);
    py::array_t<int32_t> lengths(rows);
    // In next_step mode VecEnv never writes final observations, so this array has no rows.
    py::array_t<float> finalObs(sameStepReset ? rowsOf(agents, kObservationSize) : rowsOf(0, kObservationSize));
    StepOutput out;
    out.observations = obs.mutable_data();
    out.rewards = rewards.mutable_data();
    out.terminated = terminated.mutable_data();
    out.truncated = truncated.mutable_data();
    out.episodeEnded = ended.mutable_data();
    out.episodeReturns = returns.mutable_data();
    out.episodeLengths = lengths.mutable_data();
    out.finalObservations = sameStepReset ? finalObs.mutable_data() : nullptr;
    std::unique_lock<std::mutex> lock = hold();
    {
        py::gil_scoped_release release;
        env->step(actions.data(), out);
    }
    // Read under the lock; everything after the unlock touches only this call's arrays.
    py::dict infos = tickInfos();
    lock.unlock();

    bool any = false;
    // VecEnv writes returns and lengths only for rows whose episode ended, so the rest of these
    // fresh arrays would hold whatever memory they got; they are zeroed instead.
    for (py::ssize_t r = 0; r < rows; ++r) {
        if (!out.episodeEnded[r]) {
            out.episodeReturns[r] = 0.0f;
            out.episodeLengths[r] = 0;
        } else {
            any = true;
        }
    }
    // Episode entries appear only on a step where some row ended; the same ended array serves as
    // the mask for both episode and final_obs.
    if (any) {
        py::dict episode;
        episode["r"] = returns;
        episode["l"] = lengths;
        infos["episode"] = episode;
        infos["_episode"] = ended;
        if (sameStepReset) {
            // Rows whose episode went on hold zeros.
            float* f = out.finalObservations;
            for (py::ssize_t r = 0; r < rows; ++r) {
                if (!out.episodeEnded[r])
                    std::fill(f + r * kObservationSize, f + (r + 1) * kObservationSize, 0.0f);
            }
            infos["final_obs"] = finalObs;
            infos["_final_obs"] = ended;
        }
    }
    return py::make_tuple(obs, rewards, terminated, truncated, infos);
}

void PyVecEnv::close()
{
    // Takes the mutex as hold does but without the closed check, so a second close only resets an
    // already empty pointer.
    std::unique_lock<std::mutex> lock(running, std::try_to_lock);
    if (!lock.owns_lock()) {
        py::gil_scoped_release release;
        lock.lock();
    }
    py::gil_scoped_release release; // the worker threads end here
    env.reset();
}

void PyVecEnv::setStartState(const py::args& args)
{
    // (snapshot): every match's; (env, snapshot): one's; ([snapshot, ...]): one each.
    std::vector<std::pair<int, py::object>> starts;
    // Two arguments are an env and a snapshot; a single list or tuple must have one entry per
    // match; any other single argument applies to every match, passed on as env -1.
    if (args.size() == 2) {
        starts.emplace_back(envOf(args[0]), py::reinterpret_borrow<py::object>(args[1]));
    } else if (args.size() == 1 && (py::isinstance<py::list>(args[0]) || py::isinstance<py::tuple>(args[0]))) {
        const py::sequence all = py::reinterpret_borrow<py::sequence>(args[0]);
        if (static_cast<int>(py::len(all)) != envs)
            throw py::value_error("a list of start states must have num_envs (" + std::to_string(envs) + ") entries");
        for (size_t i = 0; i < py::len(all); ++i)
            starts.emplace_back(static_cast<int>(i), all[i]);
    } else if (args.size() == 1) {
        starts.emplace_back(-1, py::reinterpret_borrow<py::object>(args[0]));
    } else {
        throw py::value_error("set_start_state takes a snapshot, an env and a snapshot, or a list of snapshots");
    }
    std::vector<MatchSnapshot> snapshots;
    for (const auto& start : starts)
        snapshots.push_back(start.second.is_none() ? MatchSnapshot{} : snapshotOf(start.second));
    std::unique_lock<std::mutex> lock = hold();
    // Each is checked before any is taken, so a bad one changes nothing.
    Match probe;
    for (size_t i = 0; i < starts.size(); ++i) {
        // Only a snapshot that a fresh Match can restore is accepted; the message names the entry
        // only when there is more than one.
        if (!starts[i].second.is_none() && !probe.restore(snapshots[i]))
            throw py::value_error("not a snapshot of a match" +
                                  (starts.size() > 1 ? " (entry " + std::to_string(i) + ")" : std::string()));
    }
    // A null pointer clears the start state, so that match's episodes begin after the opening
    // kick-off again; env -1 reaches every match.
    for (size_t i = 0; i < starts.size(); ++i)
        env->setStartState(starts[i].first, starts[i].second.is_none() ? nullptr : &snapshots[i]);
}

void PyVecEnv::record(const py::handle& index, const py::handle& path)
{
    // Index and path are checked before the lock, and the file is written with Python's lock
    // released.
    const int i = envOf(index);
    const std::string file = pathOf(path, "path");
    std::unique_lock<std::mutex> lock = hold();
    std::string error;
    bool written = false;
    {
        py::gil_scoped_release release;
        written = env->record(i, file, error);
    }
    // VecEnv's error text becomes the ValueError, as for an episode that began from a start state
    // of its own.
    if (!written)
        throw py::value_error(error);
}

uint64_t PyVecEnv::stateHash(const py::handle& index)
{
    const int i = envOf(index);
    std::unique_lock<std::mutex> lock = hold();
    // Under the lock, so the hash is never taken of a match halfway through a step.
    return env->match(i).stateHash();
}

py::bytes PyVecEnv::snapshot(const py::handle& index)
{
    const int i = envOf(index);
    std::unique_lock<std::mutex> lock = hold();
    return PyTypes::bytesOf(env->match(i).snapshot());
}

long long PyVecEnv::ticks()
{
    std::unique_lock<std::mutex> lock = hold();
    // Sum of the ticks each match ran in every step; a step that only restarts a finished episode
    // adds none.
    return env->ticksRun();
}

py::dict PyVecEnv::weights()
{
    std::unique_lock<std::mutex> lock = hold();
    return weightsDict(env->weights);
}

void PyVecEnv::setWeights(const py::handle& value)
{
    std::unique_lock<std::mutex> lock = hold();
    // The current weights are the base the new value is read against, and the lock keeps a running
    // step from seeing them change.
    env->weights = weightsOf(value, env->weights);
}

// Each row's match tick count; called with the lock held.
py::dict PyVecEnv::tickInfos() const
{
    py::array_t<long long> ticks(agents);
    long long* out = ticks.mutable_data();
    // More rows than matches means self-play, where rows 2k and 2k + 1 share match k: with 4
    // matches and 8 rows, row 5 reads match 2.
    const bool self = agents != envs;
    for (int r = 0; r < agents; ++r)
        out[r] = env->match(self ? r / 2 : r).ticks();
    py::dict d;
    d["ticks"] = ticks;
    return d;
}

// Actions as float32 rows of five finite numbers, or ValueError saying what is wrong.
py::array_t<float> PyVecEnv::checkedActions(const py::handle& given) const
{
    // asarray lets lists and tuples of numbers through as well as arrays.
    const py::array array = py::module_::import("numpy").attr("asarray")(given);
    const char kind = array.dtype().kind();
    // Float, signed, unsigned and bool kinds pass; complex, object or string arrays raise.
    if (kind != 'f' && kind != 'i' && kind != 'u' && kind != 'b')
        throw py::value_error("actions must be a float array, got dtype " + std::string(py::str(array.dtype())));
    const py::ssize_t rows = agents;
    if (array.ndim() != 2 || array.shape(0) != rows || array.shape(1) != kActionSize) {
        std::string got = "(";
        for (py::ssize_t d = 0; d < array.ndim(); ++d)
            got += (d ? ", " : "") + std::to_string(array.shape(d));
        got += array.ndim() == 1 ? ",)" : ")";
        throw py::value_error("actions must have shape (" + std::to_string(rows) + ", 5), got " + got);
    }
    // ensure gives a C-contiguous float32 array, converting when the input is not one already, so
    // data can be read as rows of five.
    auto floats = py::array_t<float, py::array::c_style | py::array::forcecast>::ensure(array);
    if (!floats)
        throw py::value_error("actions cannot be read as float32");
    const float* data = floats.data();
    // Checked after the conversion, so a float64 too large for float32 is caught as infinite; flat
    // index 7 is reported as actions[1, 2].
    for (py::ssize_t i = 0; i < rows * kActionSize; ++i) {
        if (!std::isfinite(data[i]))
            throw py::value_error("actions[" + std::to_string(i / kActionSize) + ", " +
                                  std::to_string(i % kActionSize) + "] is not a finite number");
    }
    return floats;
}

void PyVecEnv::bind(py::module_& m)
{
    // The properties for sizes, mode and shapes read only copied fields and take no lock; ticks
    // and reward_weights go through hold, so they raise after close.
    py::class_<PyVecEnv>(m, "_VecEnv")
        .def(py::init<const py::handle&, const py::handle&, const py::handle&, const py::handle&, const py::handle&,
                      const py::handle&, const py::handle&, const py::handle&, const py::handle&>(),
             py::arg("num_envs"), py::arg("opponent") = "bot", py::arg("level") = "normal", py::arg("tick_skip") = 4,
             py::arg("minutes") = 3.0, py::arg("seed") = 0, py::arg("threads") = 0,
             py::arg("reward_weights") = py::none(), py::arg("autoreset_mode") = "next_step")
        .def("reset", &PyVecEnv::reset, py::arg("seed") = py::none(), py::arg("options") = py::none(),
             "Every match starts a new episode; returns (observations, infos). seed: one whole number, or one "
             "per match; without one the opponents' randomness goes on where it was.")
        .def("step", &PyVecEnv::step, py::arg("actions"),
             "Returns (observations, rewards, terminated, truncated, infos).")
        .def("close", &PyVecEnv::close, "Ends the worker threads; every later call raises RuntimeError.")
        .def("state_hash", &PyVecEnv::stateHash, py::arg("env"), "The state hash of match env.")
        .def("snapshot", &PyVecEnv::snapshot, py::arg("env"), "A snapshot of match env, for Match.restore.")
        .def("set_start_state", &PyVecEnv::setStartState,
             "set_start_state(snapshot), set_start_state(env, snapshot) or set_start_state([snapshot, ...]): "
             "episodes of every match, of match env, or of each match start from a Match snapshot from the next "
             "reset or autoreset on; None: from the end of a new match's opening kick-off. ValueError, changing "
             "nothing, for bytes that are not a snapshot.")
        .def("record", &PyVecEnv::record, py::arg("env"), py::arg("path"),
             "Writes match env's episode so far (or the one that just ended, if the next has not run yet) as a "
             "replay the game shows and ovu-sim --verify-replay verifies. ValueError for an episode that began "
             "from an own start state.")
        .def_property_readonly("num_envs", &PyVecEnv::numEnvs)
        .def_property_readonly("num_agents", &PyVecEnv::numAgents, "Rows of observations: 2 * num_envs for self.")
        .def_property_readonly("threads", &PyVecEnv::threads)
        .def_property_readonly("tick_skip", &PyVecEnv::tickSkip)
        .def_property_readonly("closed", &PyVecEnv::closed)
        .def_property_readonly("autoreset_mode",
                               [](const PyVecEnv& e) { return e.sameStep() ? "same_step" : "next_step"; })
        .def_property_readonly("ticks", &PyVecEnv::ticks, "Ticks run by all steps so far.")
        .def_property_readonly("observation_shape",
                               [](const PyVecEnv& e) { return py::make_tuple(e.numAgents(), kObservationSize); })
        .def_property_readonly("action_shape",
                               [](const PyVecEnv& e) { return py::make_tuple(e.numAgents(), kActionSize); })
        .def_property("reward_weights", &PyVecEnv::weights, &PyVecEnv::setWeights);
}
