/*
 * Runs one job at a time on a thread that lives as long as the object. One mutex guards the job,
 * its callback and both flags, and one condition variable serves the thread and those waiting for
 * it, hence notify_all.
 */
#include "hosts/qt/RenderThread.h"

#include <stdexcept>
#include <utility>

namespace vorn {

// The thread is the last member, so the mutex and flags exist before Run uses them.
RenderThread::RenderThread() : thread_([this] { Run(); }) {}

RenderThread::~RenderThread() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void RenderThread::Start(std::function<void()> job, std::function<void()> finished) {
    {
        const std::lock_guard lock(mutex_);
        if (busy_)
            throw std::logic_error("RenderThread::Start: a job is still running");
        job_ = std::move(job);
        finished_ = std::move(finished);
        busy_ = true;
    }
    changed_.notify_all();
}

bool RenderThread::Busy() const {
    const std::lock_guard lock(mutex_);
    return busy_;
}

void RenderThread::Wait() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
}

void RenderThread::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // A job handed over before the stop still runs: the destructor waits for it.
        changed_.wait(lock, [this] { return busy_ || stopping_; });
        if (!busy_)
            return;
        const std::function<void()> job = std::exchange(job_, nullptr);
        const std::function<void()> finished = std::exchange(finished_, nullptr);
        lock.unlock();
        // Runs unlocked, so Busy can answer meanwhile.
        job();
        lock.lock();
        busy_ = false;
        changed_.notify_all();
        lock.unlock();
        // Called unlocked and no longer busy, so it may call Start; Wait can return before it has
        // run.
        if (finished)
            finished();
        lock.lock();
    }
}

} // namespace vorn
