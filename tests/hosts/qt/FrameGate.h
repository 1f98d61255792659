#pragma once
// A seam for the Qt host's tests: holds a widget's frames on its render thread.
#include "hosts/qt/GraphWidget.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vorn {

// Holds every frame at its start until the test opens it, so that a frame takes as long as the
// test needs; counts the frames that started.
class FrameGate {
public:
    void Attach(GraphWidget& widget) {
        widget.setFrameStartHook([this] {
            std::unique_lock lock(mutex_);
            ++started_;
            changed_.wait(lock, [this] { return open_; });
        });
    }
    int Started() const {
        const std::lock_guard lock(mutex_);
        return started_;
    }
    void Open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // Opens the gate from another thread after a while (or when Open comes first): the GUI
    // thread may then be blocked.
    std::thread OpenLater(std::chrono::milliseconds delay = std::chrono::milliseconds(150)) {
        return std::thread([this, delay] {
            {
                std::unique_lock lock(mutex_);
                changed_.wait_for(lock, delay, [this] { return open_; });
                open_ = true;
            }
            changed_.notify_all();
        });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int started_ = 0;
    bool open_ = false;
};

} // namespace vorn
