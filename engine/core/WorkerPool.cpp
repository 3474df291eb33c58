/*
 * Runs queued jobs on a fixed set of threads, started in submission order. One mutex guards the
 * queue, the running count and the stop flag; wake_ signals work or shutdown, idle_ signals a
 * finished job. The shared pool sits behind a mutex of its own.
 */
#include "engine/core/WorkerPool.h"

#include <algorithm>
#include <utility>

namespace engine {

std::size_t WorkerPool::MachineThreads() {
    // hardware_concurrency() may report 0 when the count is unknown.
    return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

WorkerPool::WorkerPool(std::size_t threads) {
    threads = std::max<std::size_t>(1, threads);
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool() {
    {
        // Set under the lock, so a worker about to sleep cannot miss the wake-up.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void WorkerPool::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerPool::Wait() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough, as the last job may still be running. A job must not call
    // this: it counts itself as running.
    idle_.wait(lock, [this] { return jobs_.empty() && running_ == 0; });
}

void WorkerPool::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Queued jobs still run on shutdown: their owners wait for their results.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Counted under the same lock as the pop, so Wait() never sees a job in neither place.
            ++running_;
        }
        try {
            job();
        } catch (...) {
        }
        {
            std::lock_guard lock(mutex_);
            --running_;
        }
        idle_.notify_all();
    }
}

namespace {
std::unique_ptr<WorkerPool>& SharedPool() {
    static std::unique_ptr<WorkerPool> pool;
    return pool;
}
std::mutex& SharedMutex() {
    static std::mutex m;
    return m;
}
} // namespace

WorkerPool& WorkerPool::Shared() {
    std::lock_guard lock(SharedMutex());
    auto& pool = SharedPool();
    if (!pool) pool = std::make_unique<WorkerPool>();
    return *pool;
}

void WorkerPool::ResetShared(std::size_t threads) {
    std::lock_guard lock(SharedMutex());
    auto& pool = SharedPool();
    // Joins the old workers before new ones start; references from Shared() end here.
    pool.reset();
    pool = std::make_unique<WorkerPool>(threads);
}

} // namespace engine
