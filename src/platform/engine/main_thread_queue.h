#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace vexo {

// Work handed to the main thread from other threads; the frame loop drains it at one
// fixed point. Steps queued while draining wait for the next frame.
class MainThreadQueue {
  public:
    void post(std::function<void()> step) {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(step));
    }
    void drain() {
        {
            std::lock_guard lock(mutex_);
            draining_.swap(pending_);
        }
        for (auto& step : draining_)
            step();
        draining_.clear();
    }
    bool empty() const {
        std::lock_guard lock(mutex_);
        return pending_.empty();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> draining_;
};

}  // namespace vexo
