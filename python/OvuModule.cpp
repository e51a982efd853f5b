// The Python module `ovu`: the match, the computer player, replays and a vectorised
// environment for learning. Values cross into Python as named tuples and NumPy arrays;
// many matches step on C++ threads with the Python lock released.

#include "bot/Bot.h"
#include "bot/BotLevel.h"
#include "bot/LearnedPolicy.h"
#include "python/Observation.h"
#include "python/VecEnv.h"
#include "sim/Match.h"
#include "sim/ReplayFile.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>

namespace py = pybind11;

namespace {

constexpr int kActionSize = 5;
constexpr int kBodySize = 13; // position (3), rotation w, x, y, z (4), velocity (3), spin (3)
constexpr double kLongestMinutes = 1000.0;
constexpr int kMostEnvs = 65536;

py::object moduleAttr(const char* name)
{
    return py::module_::import("ovu").attr(name);
}

const char* eventName(EventType type)
{
    switch (type) {
    case EventType::Goal: return "goal";
    case EventType::KickoffStart: return "kickoff_start";
    case EventType::KickoffEnd: return "kickoff_end";
    case EventType::Countdown: return "countdown";
    case EventType::Pickup: return "pickup";
    case EventType::Jump: return "jump";
    case EventType::Boost: return "boost";
    case EventType::BallTouch: return "ball_touch";
    case EventType::BallHit: return "ball_hit";
    case EventType::CarHit: return "car_hit";
    }
    return "unknown";
}

py::object surfaceName(Surface surface)
{
    switch (surface) {
    case Surface::None: break;
    case Surface::Floor: return py::str("floor");
    case Surface::Wall: return py::str("wall");
    case Surface::Ceiling: return py::str("ceiling");
    case Surface::GoalFrame: return py::str("goal_frame");
    case Surface::Car: return py::str("car");
    case Surface::Ball: return py::str("ball");
    }
    return py::none();
}

py::object optionalIndex(int value)
{
    return value < 0 ? py::object(py::none()) : py::object(py::int_(value));
}

py::object eventTuple(const MatchEvent& event)
{
    const bool goal = event.type == EventType::Goal;
    return moduleAttr("Event")(eventName(event.type), optionalIndex(event.car),
                               goal ? py::object(py::str(event.team == Team::Blue ? "blue" : "red"))
                                    : py::object(py::none()),
                               optionalIndex(event.index), surfaceName(event.surface),
                               py::make_tuple(event.position.x, event.position.y, event.position.z), event.impulse);
}

// A finite number from a Python value, or ValueError naming what it was for.
double numberOf(const py::handle& value, const std::string& what)
{
    double number = 0.0;
    try {
        number = py::cast<double>(value);
    } catch (const py::cast_error&) {
        throw py::value_error(what + " is not a number");
    }
    if (!std::isfinite(number))
        throw py::value_error(what + " is not a finite number");
    return number;
}

// n finite numbers from a sequence, or ValueError.
std::vector<double> numbersOf(const py::handle& value, size_t n, const std::string& what)
{
    if (!py::isinstance<py::sequence>(value) || py::isinstance<py::str>(value) || py::len(value) != n)
        throw py::value_error(what + " must be a sequence of " + std::to_string(n) + " numbers");
    std::vector<double> numbers;
    const py::sequence items = py::reinterpret_borrow<py::sequence>(value);
    for (size_t i = 0; i < n; ++i)
        numbers.push_back(numberOf(items[i], what + "[" + std::to_string(i) + "]"));
    return numbers;
}

CarControls controlsOf(const py::handle& value, const char* car)
{
    const std::vector<double> n = numbersOf(value, kActionSize, std::string(car) + " controls");
    const float action[kActionSize] = {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                                       static_cast<float>(n[3]), static_cast<float>(n[4])};
    return controlsFromAction(action);
}

py::object controlsTuple(const CarControls& c)
{
    return moduleAttr("Controls")(c.throttle, c.steer, c.boost, c.jump, c.upright);
}

void putBody(const BodyState& body, float* out)
{
    const float values[kBodySize] = {body.pose.p.x,          body.pose.p.y,          body.pose.p.z,
                                     body.pose.q.w,          body.pose.q.x,          body.pose.q.y,
                                     body.pose.q.z,          body.linearVelocity.x,  body.linearVelocity.y,
                                     body.linearVelocity.z,  body.angularVelocity.x, body.angularVelocity.y,
                                     body.angularVelocity.z};
    std::copy(values, values + kBodySize, out);
}

glm::vec3 vec3Of(const py::handle& value, const char* what)
{
    const std::vector<double> n = numbersOf(value, 3, what);
    return glm::vec3(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]));
}

BodyState bodyOf(const py::handle& position, const py::handle& rotation, const py::handle& velocity,
                 const py::handle& spin)
{
    BodyState body;
    body.pose.p = vec3Of(position, "position");
    const std::vector<double> q = numbersOf(rotation, 4, "rotation");
    body.pose.q = glm::quat(static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]),
                            static_cast<float>(q[3]));
    if (glm::dot(body.pose.q, body.pose.q) == 0.0f)
        throw py::value_error("rotation must not be zero");
    body.linearVelocity = vec3Of(velocity, "velocity");
    body.angularVelocity = vec3Of(spin, "angular_velocity");
    return body;
}

MatchSnapshot snapshotOf(const py::object& data)
{
    const py::buffer_info info = py::reinterpret_borrow<py::buffer>(data).request();
    if (info.ndim != 1 || info.itemsize != 1 || info.strides[0] != 1)
        throw py::value_error("a snapshot is a bytes object");
    const auto* bytes = static_cast<const unsigned char*>(info.ptr);
    return MatchSnapshot{{bytes, bytes + info.size}};
}

int carOf(int car)
{
    if (car != 0 && car != 1)
        throw py::value_error("car must be 0 (blue) or 1 (red), got " + std::to_string(car));
    return car;
}

BotLevel levelOf(const std::string& text)
{
    BotLevel level = BotLevel::Normal;
    if (!parseBotLevel(text, level))
        throw py::value_error("unknown bot level \"" + text + "\"");
    return level;
}

double minutesOf(double minutes)
{
    if (!(minutes > 0.0 && minutes <= kLongestMinutes))
        throw py::value_error("minutes must be above 0 and at most " + std::to_string(static_cast<int>(kLongestMinutes)));
    return minutes;
}

std::unique_ptr<Match> makeMatch(double minutes)
{
    MatchSettings settings;
    settings.gameTimeMinutes = minutesOf(minutes);
    return std::make_unique<Match>(settings);
}

// The learned level's network: the shipped one, or the file given.
std::shared_ptr<const LearnedPolicy> policyOf(BotLevel level, const std::string& path)
{
    if (path.empty()) {
        if (level == BotLevel::Learned && !LearnedPolicy::shipped())
            throw py::value_error("the learned level needs assets/learned-bot.txt, which is missing or broken");
        return level == BotLevel::Learned ? LearnedPolicy::shipped() : nullptr;
    }
    if (level != BotLevel::Learned)
        throw py::value_error("a policy file is for the learned level only");
    std::string error;
    std::shared_ptr<const LearnedPolicy> policy = LearnedPolicy::load(path, error);
    if (!policy)
        throw py::value_error(error);
    return policy;
}

// The computer player for either car: one C++ bot per car, made when the car first asks.
class PyBot {
public:
    PyBot(const std::string& level, uint64_t seed, const std::string& policyPath)
        : level(levelOf(level)), seed(seed), policy(policyOf(this->level, policyPath))
    {
    }

    py::object act(const Match& match, int car)
    {
        std::unique_ptr<Bot>& bot = bots[static_cast<size_t>(carOf(car))];
        if (!bot)
            bot = policy ? std::make_unique<Bot>(car, policy, seed) : std::make_unique<Bot>(car, level, seed);
        return controlsTuple(bot->decide(match));
    }

private:
    BotLevel level;
    uint64_t seed;
    std::shared_ptr<const LearnedPolicy> policy;
    std::array<std::unique_ptr<Bot>, 2> bots;
};

// Weights as a dict, the names of RewardWeights in Python's spelling.
py::dict weightsDict(const RewardWeights& w)
{
    py::dict d;
    d["touch"] = w.touch;
    d["car_to_ball"] = w.carToBall;
    d["ball_to_goal"] = w.ballToGoal;
    return d;
}

RewardWeights weightsOf(const py::handle& value, RewardWeights weights)
{
    if (value.is_none())
        return weights;
    if (!py::isinstance<py::dict>(value))
        throw py::value_error("reward_weights must be a dict");
    for (const auto& item : py::reinterpret_borrow<py::dict>(value)) {
        const std::string name = py::str(item.first);
        const float w = static_cast<float>(numberOf(item.second, "reward weight " + name));
        if (name == "touch")
            weights.touch = w;
        else if (name == "car_to_ball")
            weights.carToBall = w;
        else if (name == "ball_to_goal")
            weights.ballToGoal = w;
        else
            throw py::value_error("unknown reward weight \"" + name + "\" (touch, car_to_ball, ball_to_goal)");
    }
    return weights;
}

class PyVecEnv {
public:
    PyVecEnv(int numEnvs, const std::string& opponent, const std::string& level, int tickSkip, double minutes,
             uint64_t seed, int threads, const py::object& rewardWeights)
    {
        VecEnvSettings settings;
        if (numEnvs < 1 || numEnvs > kMostEnvs)
            throw py::value_error("num_envs must be 1 to " + std::to_string(kMostEnvs));
        if (!parseOpponent(opponent, settings.opponent))
            throw py::value_error("unknown opponent \"" + opponent + "\" (bot, idle, random or self)");
        if (tickSkip < 1 || tickSkip > 3600)
            throw py::value_error("tick_skip must be 1 to 3600");
        if (threads < 0 || threads > 256)
            throw py::value_error("threads must be 0 (one per processor) to 256");
        settings.numEnvs = numEnvs;
        settings.level = levelOf(level);
        settings.tickSkip = tickSkip;
        settings.minutes = minutesOf(minutes);
        settings.seed = seed;
        settings.threads = threads;
        const RewardWeights weights = weightsOf(rewardWeights, RewardWeights{});
        env = std::make_unique<VecEnv>(settings);
        env->weights = weights;
    }

    py::tuple reset(const py::object& seed)
    {
        uint64_t value = 0;
        if (!seed.is_none())
            value = py::cast<uint64_t>(seed);
        py::array_t<float> obs(shape(kObservationSize));
        {
            std::unique_lock<std::mutex> lock = busy();
            py::gil_scoped_release release;
            env->reset(seed.is_none() ? nullptr : &value, obs.mutable_data());
        }
        return py::make_tuple(obs, infos());
    }

    py::tuple step(const py::object& given)
    {
        const py::array_t<float> actions = checkedActions(given);
        const size_t rows = static_cast<size_t>(env->agents());
        py::array_t<float> obs(shape(kObservationSize));
        py::array_t<float> rewards(rows);
        py::array_t<bool> terminated(rows), truncated(rows);
        {
            std::unique_lock<std::mutex> lock = busy();
            py::gil_scoped_release release;
            env->step(actions.data(), obs.mutable_data(), rewards.mutable_data(), terminated.mutable_data(),
                      truncated.mutable_data());
        }
        return py::make_tuple(obs, rewards, terminated, truncated, infos());
    }

    void setStartState(const py::object& snapshot)
    {
        std::unique_lock<std::mutex> lock = busy();
        if (snapshot.is_none()) {
            env->setStartState(nullptr);
            return;
        }
        const MatchSnapshot bytes = snapshotOf(snapshot);
        if (!env->setStartState(&bytes))
            throw py::value_error("not a snapshot of a match");
    }

    int numEnvs() const { return env->envs(); }
    int numAgents() const { return env->agents(); }
    int threads() const { return env->threads(); }
    int tickSkip() const { return env->settings().tickSkip; }
    long long ticks() const { return env->ticksRun(); }
    py::dict weights() const { return weightsDict(env->weights); }
    void setWeights(const py::object& value) { env->weights = weightsOf(value, env->weights); }

    const Match& match(int i) const
    {
        if (i < 0 || i >= env->envs())
            throw py::index_error("no match " + std::to_string(i));
        return env->match(i);
    }

private:
    std::vector<py::ssize_t> shape(size_t columns) const
    {
        return {static_cast<py::ssize_t>(env->agents()), static_cast<py::ssize_t>(columns)};
    }

    // One step or reset at a time: the Python lock is let go while the matches run.
    std::unique_lock<std::mutex> busy()
    {
        std::unique_lock<std::mutex> lock(running, std::try_to_lock);
        if (!lock.owns_lock())
            throw std::runtime_error("VecEnv is already stepping in another thread");
        return lock;
    }

    py::dict infos() const
    {
        py::array_t<long long> ticks(env->agents());
        long long* out = ticks.mutable_data();
        const bool self = env->agents() != env->envs();
        for (int r = 0; r < env->agents(); ++r)
            out[r] = env->match(self ? r / 2 : r).ticks();
        py::dict d;
        d["ticks"] = ticks;
        return d;
    }

    // Actions as float32 rows of five finite numbers, or ValueError saying what is wrong.
    py::array_t<float> checkedActions(const py::object& given) const
    {
        const py::array array = py::module_::import("numpy").attr("asarray")(given);
        const char kind = array.dtype().kind();
        if (kind != 'f' && kind != 'i' && kind != 'u' && kind != 'b')
            throw py::value_error("actions must be a float array, got dtype " + std::string(py::str(array.dtype())));
        const py::ssize_t rows = env->agents();
        if (array.ndim() != 2 || array.shape(0) != rows || array.shape(1) != kActionSize) {
            std::string got = "(";
            for (py::ssize_t d = 0; d < array.ndim(); ++d)
                got += (d ? ", " : "") + std::to_string(array.shape(d));
            got += array.ndim() == 1 ? ",)" : ")";
            throw py::value_error("actions must have shape (" + std::to_string(rows) + ", 5), got " + got);
        }
        auto floats = py::array_t<float, py::array::c_style | py::array::forcecast>::ensure(array);
        if (!floats)
            throw py::value_error("actions cannot be read as float32");
        const float* data = floats.data();
        for (py::ssize_t i = 0; i < rows * kActionSize; ++i) {
            if (!std::isfinite(data[i]))
                throw py::value_error("actions[" + std::to_string(i / kActionSize) + ", " +
                                      std::to_string(i % kActionSize) + "] is not a finite number");
        }
        return floats;
    }

    std::unique_ptr<VecEnv> env;
    std::mutex running;
};

py::object readReplay(const std::string& path)
{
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
    py::array_t<uint64_t> hashes(static_cast<py::ssize_t>(replay.hashes().size()));
    std::copy(replay.hashes().begin(), replay.hashes().end(), hashes.mutable_data());
    return moduleAttr("Replay")(replay.settings().gameTimeMinutes, replay.ticks(), controls, ballCommands, hashes,
                                replay.finalHash());
}

py::bytes bytesOf(const MatchSnapshot& snapshot)
{
    return py::bytes(reinterpret_cast<const char*>(snapshot.bytes.data()), snapshot.bytes.size());
}

py::object namedTuple(const char* name, const std::vector<const char*>& fields, const py::tuple& defaults)
{
    py::list names;
    for (const char* field : fields)
        names.append(field);
    return py::module_::import("collections").attr("namedtuple")(name, names, py::arg("defaults") = defaults,
                                                                   py::arg("module") = "ovu");
}

} // namespace

PYBIND11_MODULE(ovu, m)
{
    m.doc() = "Ovu's car-soccer match, its computer player, replays and a vectorised environment for learning.";

    m.attr("Controls") = namedTuple("Controls", {"throttle", "steer", "boost", "jump", "upright"},
                                    py::make_tuple(0.0, 0.0, false, false, false));
    m.attr("Event") = namedTuple("Event", {"type", "car", "team", "index", "surface", "position", "impulse"},
                                 py::make_tuple());
    m.attr("Replay") = namedTuple("Replay", {"minutes", "ticks", "controls", "ball_commands", "hashes", "final_hash"},
                                  py::make_tuple());
    m.attr("BODY_FIELDS") = py::make_tuple("x", "y", "z", "qw", "qx", "qy", "qz", "vx", "vy", "vz", "wx", "wy", "wz");
    m.attr("OBSERVATION_SIZE") = kObservationSize;
    m.attr("ACTION_SIZE") = kActionSize;
    m.attr("TICKS_PER_SECOND") = kTicksPerSecond;

    py::class_<Match>(m, "Match", "One match, stepped one tick (1/60 s) at a time; deterministic.")
        .def(py::init(&makeMatch), py::arg("minutes") = 3.0)
        .def(
            "tick",
            [](Match& match, const py::object& blue, const py::object& red) {
                const CarControls b = controlsOf(blue, "blue");
                const CarControls r = controlsOf(red, "red");
                py::list events;
                for (const MatchEvent& event : match.tick(b, r))
                    events.append(eventTuple(event));
                return events;
            },
            py::arg("blue") = py::make_tuple(0, 0, 0, 0, 0), py::arg("red") = py::make_tuple(0, 0, 0, 0, 0),
            "One tick with both cars' controls (Controls or five numbers); returns the tick's events.")
        .def_property_readonly("ball",
                               [](const Match& match) {
                                   py::array_t<float> out(kBodySize);
                                   putBody(match.ball(), out.mutable_data());
                                   return out;
                               },
                               "The ball as 13 floats, laid out as BODY_FIELDS.")
        .def_property_readonly("cars",
                               [](const Match& match) {
                                   py::array_t<float> out({2, kBodySize});
                                   putBody(match.car(0), out.mutable_data());
                                   putBody(match.car(1), out.mutable_data() + kBodySize);
                                   return out;
                               },
                               "Both cars (row 0 blue, 1 red), laid out as BODY_FIELDS.")
        .def_property_readonly("boost",
                               [](const Match& match) {
                                   py::array_t<float> out(2);
                                   out.mutable_data()[0] = match.state().boost[0];
                                   out.mutable_data()[1] = match.state().boost[1];
                                   return out;
                               })
        .def_property_readonly("score",
                               [](const Match& match) {
                                   return py::make_tuple(match.state().blueScore, match.state().redScore);
                               })
        .def_property_readonly("remaining_seconds", &Match::remainingSeconds)
        .def_property_readonly("is_over", &Match::isOver)
        .def_property_readonly("kickoff_active", [](const Match& match) { return match.state().kickoffActive; })
        .def_property_readonly("ticks", &Match::ticks)
        .def("state_hash", &Match::stateHash)
        .def("snapshot",
             [](const Match& match) { return bytesOf(match.snapshot()); })
        .def(
            "restore",
            [](Match& match, const py::buffer& data) {
                if (!match.restore(snapshotOf(data)))
                    throw py::value_error("not a snapshot of a match");
            },
            py::arg("snapshot"), "Restores a snapshot(); ValueError, changing nothing, for other bytes.")
        .def(
            "set_ball",
            [](Match& match, const py::object& position, const py::object& rotation, const py::object& velocity,
               const py::object& spin) {
                if (!match.setBall(bodyOf(position, rotation, velocity, spin)))
                    throw py::value_error("the ball cannot be put there");
            },
            py::arg("position"), py::arg("rotation") = py::make_tuple(1, 0, 0, 0),
            py::arg("velocity") = py::make_tuple(0, 0, 0), py::arg("angular_velocity") = py::make_tuple(0, 0, 0),
            "Puts the ball at a position with a rotation (w, x, y, z) and velocities, between ticks.")
        .def(
            "set_car",
            [](Match& match, int car, const py::object& position, const py::object& rotation,
               const py::object& velocity, const py::object& spin) {
                if (!match.setCar(carOf(car), bodyOf(position, rotation, velocity, spin)))
                    throw py::value_error("the car cannot be put there");
            },
            py::arg("car"), py::arg("position"), py::arg("rotation") = py::make_tuple(1, 0, 0, 0),
            py::arg("velocity") = py::make_tuple(0, 0, 0), py::arg("angular_velocity") = py::make_tuple(0, 0, 0),
            "Puts car 0 (blue) or 1 (red) at a position with a rotation (w, x, y, z) and velocities.")
        .def(
            "set_boost",
            [](Match& match, int car, const py::object& boost) {
                if (!match.setBoost(carOf(car), static_cast<float>(numberOf(boost, "boost"))))
                    throw py::value_error("boost cannot be set");
            },
            py::arg("car"), py::arg("boost"), "Sets a car's boost, clamped to 0..100.")
        .def(
            "observation",
            [](const Match& match, int car, double minutes) {
                py::array_t<float> out(static_cast<py::ssize_t>(kObservationSize));
                observe(match, carOf(car), minutes, out.mutable_data());
                return out;
            },
            py::arg("car"), py::arg("minutes") = 3.0,
            "The observation VecEnv gives car 0 or 1 of this match (minutes: the match's length).");

    py::class_<PyBot>(m, "Bot", "The game's computer player.")
        .def(py::init<const std::string&, uint64_t, const std::string&>(), py::arg("level") = "normal",
             py::arg("seed") = 0, py::arg("policy") = "",
             "level: easy, normal, hard, adaptive or learned; policy: for learned, a weights file instead of the "
             "shipped assets/learned-bot.txt.")
        .def("act", &PyBot::act, py::arg("match"), py::arg("car"),
             "This tick's Controls for car 0 or 1; call once per tick, before the match's tick.");

    m.def("read_replay", &readReplay, py::arg("path"),
          "A replay file's minutes, ticks, controls (ticks, 2, 5), ball commands (ticks, 2), hashes after every "
          "60th tick and final hash; ValueError for a file that is not a whole replay.");

    py::class_<PyVecEnv>(m, "VecEnv", "Many matches for learning, with the semantics of a vectorised environment.")
        .def(py::init<int, const std::string&, const std::string&, int, double, uint64_t, int, const py::object&>(),
             py::arg("num_envs"), py::arg("opponent") = "bot", py::arg("level") = "normal", py::arg("tick_skip") = 4,
             py::arg("minutes") = 3.0, py::arg("seed") = 0, py::arg("threads") = 0,
             py::arg("reward_weights") = py::none())
        .def("reset", &PyVecEnv::reset, py::arg("seed") = py::none(), "Returns (observations, infos).")
        .def("step", &PyVecEnv::step, py::arg("actions"),
             "Returns (observations, rewards, terminated, truncated, infos).")
        .def("close", [](PyVecEnv&) {})
        .def("state_hash", [](const PyVecEnv& e, int i) { return e.match(i).stateHash(); }, py::arg("env"),
             "The state hash of match env.")
        .def(
            "snapshot",
            [](const PyVecEnv& e, int i) { return bytesOf(e.match(i).snapshot()); },
            py::arg("env"), "A snapshot of match env, for Match.restore.")
        .def("set_start_state", &PyVecEnv::setStartState, py::arg("snapshot"),
             "Episodes start from this Match snapshot from the next reset or autoreset on; None: from the end "
             "of a new match's opening kick-off. ValueError for bytes that are not a snapshot.")
        .def_property_readonly("num_envs", &PyVecEnv::numEnvs)
        .def_property_readonly("num_agents", &PyVecEnv::numAgents)
        .def_property_readonly("threads", &PyVecEnv::threads)
        .def_property_readonly("tick_skip", &PyVecEnv::tickSkip)
        .def_property_readonly("ticks", &PyVecEnv::ticks, "Ticks run by all steps so far.")
        .def_property_readonly("observation_shape",
                               [](const PyVecEnv& e) { return py::make_tuple(e.numAgents(), kObservationSize); })
        .def_property_readonly("action_shape",
                               [](const PyVecEnv& e) { return py::make_tuple(e.numAgents(), kActionSize); })
        .def_property("reward_weights", &PyVecEnv::weights, &PyVecEnv::setWeights);
}
