/*
 * Runs one job at a time on the caller's thread plus threads() - 1 workers. run publishes the job,
 * its count and a new generation under the mutex, every thread runs its own contiguous share, and
 * the caller waits until each worker has decremented pending.
 */
#include "python/WorkerPool.h"

#include <algorithm>

WorkerPool::WorkerPool(int threads)
{
    // Zero or less takes hardware_concurrency, or 1 when that reports 0; the caller is share 0, so
    // workers get shares 1 onward.
    if (threads <= 0)
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int k = 1; k < threads; ++k)
        workers.emplace_back(&WorkerPool::work, this, k);
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

void WorkerPool::run(size_t n, const std::function<void(size_t)>& job)
{
    // Without workers, or with fewer than two items, the job runs inline and no thread is woken.
    if (workers.empty() || n < 2) {
        for (size_t i = 0; i < n; ++i)
            job(i);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        current = &job;
        count = n;
        pending = static_cast<int>(workers.size());
        // A new generation is what wakes each worker exactly once per run.
        ++generation;
    }
    wake.notify_all();
    runShare(0);
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [this] { return pending == 0; });
    current = nullptr;
}

void WorkerPool::runShare(int index)
{
    const size_t shares = static_cast<size_t>(threads());
    // Shares split by integer division: n = 10 over 4 threads gives [0,2), [2,5), [5,7), [7,10).
    const size_t begin = count * static_cast<size_t>(index) / shares;
    const size_t end = count * static_cast<size_t>(index + 1) / shares;
    for (size_t i = begin; i < end; ++i)
        (*current)(i);
}

void WorkerPool::work(int index)
{
    unsigned long long seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Waking on the generation rather than on the notification alone ignores spurious
            // wakeups and a run already handled.
            wake.wait(lock, [&] { return stopping || generation != seen; });
            if (stopping)
                return;
            seen = generation;
        }
        runShare(index);
        {
            std::lock_guard<std::mutex> lock(mutex);
            --pending;
        }
        finished.notify_one();
    }
}
