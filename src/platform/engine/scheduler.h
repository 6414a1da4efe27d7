#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/engine/value.h"

namespace vexo {

class Component;
class EntityTable;
struct MethodInfo;

// Calls by method name and delayed routines, due in game time. A min-heap keyed by
// (due time, sequence number): equal due times run in the order they were scheduled.
// Entries hold the target's handle, so a call whose component died is skipped.
class Scheduler {
  public:
    explicit Scheduler(EntityTable& entities);

    // `interval` > 0 makes the call repeat every `interval` seconds after the first.
    void schedule(Component& target, const MethodInfo& method, double now, double delay,
                  double interval = 0);
    void schedule_routine(Component& target, double now, double delay, std::function<void()> fn);
    void cancel_all(Component& target);
    void cancel(Component& target, std::string_view method);
    bool is_pending(const Component& target, std::string_view method) const;

    // Runs every call due by `now`. Calls scheduled while this runs wait for the next run,
    // even when already due.
    void run_due(double now);

    size_t queued_entries() const { return heap_.size(); }

  private:
    struct Entry {
        double due;
        uint64_t sequence;
        Handle target;
        uint32_t epoch;
        const MethodInfo* method;  // nullptr: a routine, or a call cancelled by name
        double interval;
        int32_t routine;  // index into routines_, or -1
    };
    // A type rather than a function, so that the heap algorithms inline the comparison.
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
        }
    };
    static constexpr Later later{};
    void push(const Entry& entry);
    void release_routine(int32_t index);
    void drop_stale_entries();

    EntityTable& entities_;
    std::vector<Entry> heap_;
    std::vector<Entry> deferred_;
    std::vector<std::function<void()>> routines_;
    std::vector<int32_t> free_routines_;
    uint64_t next_sequence_ = 0;
    size_t stale_estimate_ = 0;
};

}  // namespace vexo
