#pragma once
// A thread of its own on which GraphWidget draws its frames, so that a slow scene never stops
// the GUI thread's event loop. It runs one job at a time; the widget hands it the next one only
// after the last has finished, and touches the control only while the thread is idle.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vorn {

class RenderThread {
public:
    RenderThread();
    // Waits for the job in flight, then stops and joins the thread.
    ~RenderThread();
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;

    // Runs `job` on the thread, then `finished` on the thread once the thread counts as idle
    // again. The thread must be idle.
    void Start(std::function<void()> job, std::function<void()> finished);
    // True from Start until the job has returned.
    bool Busy() const;
    // Blocks until the job in flight, if any, has returned; what it wrote is then visible.
    void Wait() const;

private:
    void Run();

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::function<void()> job_;
    std::function<void()> finished_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace vorn
