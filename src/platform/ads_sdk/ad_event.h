#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vexo::ads {

namespace detail {
struct EventAccess;
}

// Names one subscription of an AdEvent; 0 is no subscription.
using AdEventToken = uint64_t;

// An event of an ad object, raised by the SDK on its own thread. Handlers run in the
// order they were added; the same handler added twice is two subscriptions and runs twice.
// Handlers may add, remove, or destroy the ad object while the event is being raised:
// a handler removed (or an event destroyed) during a raise does not run after that.
// Only the SDK raises events.
template <class... Args>
class AdEvent {
  public:
    using Handler = std::function<void(Args...)>;

    AdEvent() = default;
    AdEvent(const AdEvent&) = delete;
    AdEvent& operator=(const AdEvent&) = delete;
    ~AdEvent() { clear(); }

    AdEventToken add(Handler handler) {
        auto entry = std::make_shared<Entry>();
        entry->token = ++last_token_;
        entry->handler = std::move(handler);
        entries_.push_back(std::move(entry));
        return last_token_;
    }
    // False when the token names no current subscription.
    bool remove(AdEventToken token) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->token != token)
                continue;
            (*it)->removed = true;
            entries_.erase(it);
            return true;
        }
        return false;
    }
    void clear() {
        for (auto& entry : entries_)
            entry->removed = true;
        entries_.clear();
    }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

  private:
    friend struct detail::EventAccess;
    struct Entry {
        AdEventToken token = 0;
        Handler handler;
        bool removed = false;
    };

    // Walks a copy of the list: a handler may change the list or end this event's life,
    // and after a handler returns only the copy is touched.
    template <class... Passed>
    void raise(Passed&&... args) const {
        if (entries_.empty())
            return;
        std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        for (const auto& entry : snapshot)
            if (!entry->removed && entry->handler)
                entry->handler(args...);
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    AdEventToken last_token_ = 0;
};

namespace detail {
struct EventAccess {
    template <class Event, class... Passed>
    static void raise(const Event& event, Passed&&... args) {
        event.raise(std::forward<Passed>(args)...);
    }
};
}  // namespace detail

}  // namespace vexo::ads
