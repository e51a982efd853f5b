#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A fixed set of threads that run one job over a range of indices at a time: run(n, job)
// calls job(i) for every i in [0, n), each thread taking one contiguous share (the caller's
// thread the first), and returns when all are done. One caller at a time.
class WorkerPool {
public:
    explicit WorkerPool(int threads); // 0: one per processor
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const { return static_cast<int>(workers.size()) + 1; }
    void run(size_t n, const std::function<void(size_t)>& job);

private:
    void work(int index);
    void runShare(int index);

    std::vector<std::thread> workers;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    const std::function<void(size_t)>* current = nullptr;
    size_t count = 0;
    unsigned long long generation = 0;
    int pending = 0;
    bool stopping = false;
};
