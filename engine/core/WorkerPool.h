#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Worker threads for pure computations (room layouts and fills). A job runs
// on some worker in no fixed order; what it produces goes back to the main
// thread through a queue its owner drains, never through engine objects.
class WorkerPool {
public:
    // Threads from the machine (hardware concurrency), at least one.
    static std::size_t MachineThreads();

    explicit WorkerPool(std::size_t threads = MachineThreads());
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    std::size_t ThreadCount() const { return threads_.size(); }
    // Queues a job; a job that throws is the job's own fault to report, so
    // jobs catch what they throw (an escaping exception is swallowed here so
    // a worker never dies).
    void Submit(std::function<void()> job);
    // Blocks until every job submitted so far has finished.
    void Wait();

    // The pool the game shares; created on first use with the machine's threads.
    static WorkerPool& Shared();
    // Replaces the shared pool with one of `threads` workers (at least one),
    // after the old one finished its jobs.
    static void ResetShared(std::size_t threads);

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace engine
