#pragma once

#include "python/VecEnv.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <memory>
#include <mutex>

// ovu.VecEnv's C++ half: arguments checked, the matches stepped without the Python lock.
// Every call that reads or changes the environment holds its lock, so a read from another
// thread waits for a step to finish and never sees one half done.
class PyVecEnv {
public:
    PyVecEnv(const pybind11::handle& numEnvs, const pybind11::handle& opponent, const pybind11::handle& level,
             const pybind11::handle& tickSkip, const pybind11::handle& minutes, const pybind11::handle& seed,
             const pybind11::handle& threads, const pybind11::handle& rewardWeights,
             const pybind11::handle& autoresetMode);

    pybind11::tuple reset(const pybind11::handle& seed, const pybind11::handle& options);
    pybind11::tuple step(const pybind11::handle& actions);
    void close();
    void setStartState(const pybind11::args& args);
    void record(const pybind11::handle& env, const pybind11::handle& path);
    uint64_t stateHash(const pybind11::handle& env);
    pybind11::bytes snapshot(const pybind11::handle& env);
    long long ticks();
    pybind11::dict weights();
    void setWeights(const pybind11::handle& value);

    int numEnvs() const { return envs; }
    int numAgents() const { return agents; }
    int threads() const { return threadCount; }
    int tickSkip() const { return skip; }
    bool sameStep() const { return sameStepReset; }
    bool closed() const { return !env; }

    static void bind(pybind11::module_& m);

private:
    // The lock, taken without holding Python's while waiting for it; RuntimeError once closed.
    std::unique_lock<std::mutex> hold();
    int envOf(const pybind11::handle& index) const;
    pybind11::array_t<float> checkedActions(const pybind11::handle& given) const;
    pybind11::dict tickInfos() const;

    std::unique_ptr<VecEnv> env;
    std::mutex running;
    int envs = 0;
    int agents = 0;
    int threadCount = 0;
    int skip = 0;
    bool sameStepReset = false;
};
