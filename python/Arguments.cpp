/*
 * Turns Python arguments into the values the module's C++ code takes, and refuses anything else
 * with a ValueError whose text names the argument. numberOf is the base reader, and numbersOf
 * falls back on it for every element it cannot take at once. controlsOf, bodyOf, minutesOf and
 * weightsOf are built on those two. Whole numbers, seeds, text and paths have their own readers,
 * and carOf and levelOf narrow those to a car index and a bot level. The readers check the Python
 * type themselves before converting, and clear a failed C API conversion before raising their own
 * error.
 */
#include "python/Arguments.h"

#include "arena/Arena.h"
#include "python/VecEnv.h"

#include <cmath>
#include <limits>

namespace py = pybind11;

namespace {
constexpr double kLongestMinutes = 1000.0;
// The number of values a car's controls arrive as; controlsOf reads exactly this many.
constexpr int kControlsSize = 5;

// Names one element for error texts: named("position", 2) gives "position[2]".
std::string named(const char* what, size_t index)
{
    return std::string(what) + "[" + std::to_string(index) + "]";
}

// The bounds are inclusive, so a point lying exactly on a wall or on the floor or ceiling limit
// counts as inside.
bool insideArena(const glm::vec3& p)
{
    return std::abs(p.x) <= arena::kSideWallX && p.y >= arena::kFloorY && p.y <= arena::kCeilingY &&
           std::abs(p.z) <= arena::kEndWallZ;
}
}

// Exact floats and float subclasses are read without a call. Other values go through
// PyFloat_AsDouble, which returns -1.0 both for a real -1 and for a failure, so only a pending
// error marks failure; an int -1 passes as -1.0. NaN and infinities are refused last, whichever
// path produced them.
double numberOf(const py::handle& value, const char* what)
{
    double number = 0.0;
    if (PyFloat_Check(value.ptr())) {
        number = PyFloat_AS_DOUBLE(value.ptr());
    } else {
        // Text, bytes and None are turned away by name before any conversion is tried.
        if (py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value) || value.is_none())
            throw py::value_error(std::string(what) + " is not a number");
        number = PyFloat_AsDouble(value.ptr());
        if (number == -1.0 && PyErr_Occurred()) {
            PyErr_Clear();
            throw py::value_error(std::string(what) + " is not a number");
        }
    }
    if (!std::isfinite(number))
        throw py::value_error(std::string(what) + " is not a finite number");
    return number;
}

// On success all n slots of out are written; after a refusal, out may still hold the elements read
// before it. The fast path only ever accepts a value. Anything it cannot take as it stands goes to
// numberOf, so every refusal carries numberOf's wording with the element's name.
void numbersOf(const py::handle& value, size_t n, const char* what, double* out)
{
    // Tuples and lists (the common case) without a sequence object in between.
    PyObject* object = value.ptr();
    const bool fast = PyTuple_Check(object) || PyList_Check(object);
    // str and bytes are sequences too, but they are not read as numbers.
    if (!fast && (!py::isinstance<py::sequence>(value) || py::isinstance<py::str>(value) ||
                  py::isinstance<py::bytes>(value)))
        throw py::value_error(std::string(what) + " must be a sequence of " + std::to_string(n) + " numbers");
    // PySequence_Size gives -1 with an error set when no length can be taken. Cast to size_t, that
    // is never n, so the error is cleared here and the same message raised.
    if (static_cast<size_t>(PySequence_Size(object)) != n) {
        PyErr_Clear();
        throw py::value_error(std::string(what) + " must be a sequence of " + std::to_string(n) + " numbers");
    }
    for (size_t i = 0; i < n; ++i) {
        if (fast) {
            PyObject* item = PySequence_Fast_GET_ITEM(object, i);
            if (PyFloat_Check(item) && std::isfinite(PyFloat_AS_DOUBLE(item))) {
                out[i] = PyFloat_AS_DOUBLE(item);
                continue;
            }
            // Only exact ints are read here. An int too large for a double makes PyLong_AsDouble
            // fail, and after the error is cleared the element goes to numberOf.
            if (PyLong_CheckExact(item)) {
                out[i] = PyLong_AsDouble(item);
                if (!(out[i] == -1.0 && PyErr_Occurred()))
                    continue;
                PyErr_Clear();
            }
            out[i] = numberOf(py::handle(item), named(what, i).c_str());
        } else {
            // Other sequences are indexed through pybind11, one element at a time.
            out[i] = numberOf(py::reinterpret_borrow<py::sequence>(value)[i], named(what, i).c_str());
        }
    }
}

// bool is an int subclass with __index__, so it is refused before it could pass as 0 or 1.
// PyNumber_Index brings NumPy integers and anything with __index__ to a Python int. A value beyond
// long long sets overflow instead of an error and gets the range text: low 0, high 1 and a value
// of 2 give "... from 0 to 1, got 2".
long long wholeNumberOf(const py::handle& value, const char* what, long long low, long long high)
{
    const std::string range = " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr()))
        throw py::value_error(std::string(what) + range);
    int overflow = 0;
    const py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    const long long number = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (overflow != 0 || number < low || number > high)
        throw py::value_error(std::string(what) + range + ", got " + std::string(py::str(value)));
    return number;
}

// PyLong_AsUnsignedLongLong fails for negatives and for values above 2**64 - 1, and then returns
// the all-ones value. 2**64 - 1 itself returns that same value with no error, so only the pending
// error tells the two apart.
uint64_t seedOf(const py::handle& value, const char* what)
{
    const std::string range = std::string(what) + " must be a whole number from 0 to 2**64 - 1";
    if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr()))
        throw py::value_error(range);
    const py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    const unsigned long long number = PyLong_AsUnsignedLongLong(index.ptr());
    if (number == static_cast<unsigned long long>(-1) && PyErr_Occurred()) {
        PyErr_Clear();
        throw py::value_error(range + ", got " + std::string(py::str(value)));
    }
    return number;
}

// Only str is accepted; bytes are refused.
std::string textOf(const py::handle& value, const char* what)
{
    if (!py::isinstance<py::str>(value))
        throw py::value_error(std::string(what) + " must be text");
    return py::cast<std::string>(value);
}

// os.fspath takes str, bytes and os.PathLike. Any exception it raises becomes this ValueError, and
// a bytes result is refused afterwards.
std::string pathOf(const py::handle& value, const char* what)
{
    py::object path;
    try {
        path = py::module_::import("os").attr("fspath")(value);
    } catch (const py::error_already_set&) {
        throw py::value_error(std::string(what) + " must be a path (str or os.PathLike)");
    }
    if (!py::isinstance<py::str>(path))
        throw py::value_error(std::string(what) + " must be a path as text, not bytes");
    return py::cast<std::string>(path);
}

// The five numbers are read as doubles and narrowed to float for controlsFromAction.
CarControls controlsOf(const py::handle& value, const char* car)
{
    double n[kControlsSize];
    numbersOf(value, kControlsSize, car, n);
    const float action[kControlsSize] = {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                                         static_cast<float>(n[3]), static_cast<float>(n[4])};
    return controlsFromAction(action);
}

int carOf(const py::handle& car)
{
    return static_cast<int>(wholeNumberOf(car, "car (0 blue, 1 red)", 0, 1));
}

// Normal is only an initial value for the out parameter; parseBotLevel's result decides the level.
BotLevel levelOf(const py::handle& value)
{
    const std::string text = textOf(value, "level");
    BotLevel level = BotLevel::Normal;
    if (!parseBotLevel(text, level))
        throw py::value_error("unknown bot level \"" + text + "\"");
    return level;
}

// The range excludes 0 and includes kLongestMinutes: 0 is refused and 1000 accepted.
double minutesOf(const py::handle& value)
{
    const double minutes = numberOf(value, "minutes");
    if (!(minutes > 0.0 && minutes <= kLongestMinutes))
        throw py::value_error("minutes must be above 0 and at most " + std::to_string(static_cast<int>(kLongestMinutes)));
    return minutes;
}

// Takes any object with the buffer protocol whose buffer is one-dimensional, made of single bytes
// and contiguous, such as bytes, bytearray or a plain memoryview. The snapshot is built from that
// byte range while the buffer is held.
MatchSnapshot snapshotOf(const py::handle& data)
{
    if (!PyObject_CheckBuffer(data.ptr()))
        throw py::value_error("a snapshot is a bytes object");
    const py::buffer_info info = py::reinterpret_borrow<py::buffer>(data).request();
    if (info.ndim != 1 || info.itemsize != 1 || info.strides[0] != 1)
        throw py::value_error("a snapshot is a bytes object");
    const auto* bytes = static_cast<const unsigned char*>(info.ptr);
    return MatchSnapshot{{bytes, bytes + info.size}};
}

// The four arguments are read in order, so the first bad one is the one reported, and the position
// is checked against the arena before the rotation is read. The rotation arrives as w, x, y, z,
// Pose's order. It is refused only when all four parts are zero and is passed on without being
// normalised here. n is reused by each read.
BodyState bodyOf(const py::handle& position, const py::handle& rotation, const py::handle& velocity,
                 const py::handle& spin)
{
    double n[4];
    BodyState body;
    numbersOf(position, 3, "position", n);
    body.pose.p = glm::vec3(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]));
    if (!insideArena(body.pose.p))
        throw py::value_error("position is outside the arena (x within +-75, y within 0.5 to 150, z within +-137)");
    numbersOf(rotation, 4, "rotation", n);
    body.pose.q = glm::quat(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]),
                            static_cast<float>(n[3]));
    if (glm::dot(body.pose.q, body.pose.q) == 0.0f)
        throw py::value_error("rotation must not be zero");
    numbersOf(velocity, 3, "velocity", n);
    body.linearVelocity = glm::vec3(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]));
    numbersOf(spin, 3, "angular_velocity", n);
    body.angularVelocity = glm::vec3(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]));
    return body;
}

py::dict weightsDict(const RewardWeights& w)
{
    py::dict d;
    d["touch"] = w.touch;
    d["car_to_ball"] = w.carToBall;
    d["ball_to_goal"] = w.ballToGoal;
    return d;
}

// weights is a copy, so the caller's value is unchanged when a name or number is refused. A dict
// may name only some of the weights; the rest keep the values passed in. Each value is read before
// its name is matched, so a non-number under an unknown name reports the number. Keys are compared
// through str().
RewardWeights weightsOf(const py::handle& value, RewardWeights weights)
{
    if (value.is_none())
        return weights;
    if (!py::isinstance<py::dict>(value))
        throw py::value_error("reward_weights must be a dict");
    for (const auto& item : py::reinterpret_borrow<py::dict>(value)) {
        const std::string name = py::str(item.first);
        const float w = static_cast<float>(numberOf(item.second, ("reward weight " + name).c_str()));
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
