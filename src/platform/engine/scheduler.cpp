/*
 * Keeps delayed method calls and routines in one heap and runs those that have come due. Each
 * entry carries the epoch its target had when it was scheduled, and is skipped when popped if the
 * target is gone or its epoch has moved on. Cancelling therefore only marks entries, and
 * stale_estimate_ tells when enough have gathered to rebuild the heap.
 */
#include "platform/engine/scheduler.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace vexo {

namespace {
// Due times are sums of frame times; the tolerance keeps 12 frames of 1/60 s from
// missing a 0.2 s call by a rounding error.
constexpr double kDueTolerance = 1e-7;
}  // namespace

Scheduler::Scheduler(EntityTable& entities) : entities_(entities) {
    heap_.reserve(1024);
    deferred_.reserve(256);
}

void Scheduler::push(const Entry& entry) {
    heap_.push_back(entry);
    // The standard heap algorithms put the largest entry in front; comparing with `later` makes
    // that the earliest one.
    std::push_heap(heap_.begin(), heap_.end(), later);
}

void Scheduler::schedule(Component& target, const MethodInfo& method, double now, double delay,
                         double interval) {
    assert(!method.has_argument && "only methods without an argument can be scheduled");
    push({now + std::max(0.0, delay), next_sequence_++, target.handle(), target.invoke_epoch_,
          &method, interval, -1});
    ++target.pending_invokes_;
}

void Scheduler::schedule_routine(Component& target, double now, double delay,
                                 std::function<void()> fn) {
    int32_t index;
    // Slots of finished routines are reused, so routines_ grows only to the largest number waiting
    // at once.
    if (!free_routines_.empty()) {
        index = free_routines_.back();
        free_routines_.pop_back();
        routines_[size_t(index)] = std::move(fn);
    } else {
        index = int32_t(routines_.size());
        routines_.push_back(std::move(fn));
    }
    push({now + std::max(0.0, delay), next_sequence_++, target.handle(), target.routine_epoch_,
          nullptr, 0, index});
}

void Scheduler::release_routine(int32_t index) {
    routines_[size_t(index)] = nullptr;
    free_routines_.push_back(index);
}

void Scheduler::cancel_all(Component& target) {
    stale_estimate_ += size_t(target.pending_invokes_);
    // Raising the epoch makes all the target's queued calls stale without searching the heap.
    // Routines have an epoch of their own and keep running.
    ++target.invoke_epoch_;
    target.pending_invokes_ = 0;
    drop_stale_entries();
}

void Scheduler::cancel(Component& target, std::string_view method) {
    for (Entry& e : heap_) {
        if (e.target == target.handle() && e.method && e.epoch == target.invoke_epoch_ &&
            e.method->name == method) {
            // The due time and sequence stay untouched, so the heap order still holds.
            e.method = nullptr;
            --target.pending_invokes_;
            ++stale_estimate_;
        }
    }
    drop_stale_entries();
}

bool Scheduler::is_pending(const Component& target, std::string_view method) const {
    if (target.pending_invokes_ == 0)
        return false;
    return std::any_of(heap_.begin(), heap_.end(), [&](const Entry& e) {
        return e.target == target.handle() && e.method && e.epoch == target.invoke_epoch_ &&
               e.method->name == method;
    });
}

void Scheduler::drop_stale_entries() {
    // Cancelled entries stay in the heap until they come due; rebuild once they dominate.
    if (stale_estimate_ < 256 || stale_estimate_ * 2 < heap_.size())
        return;
    auto stale = [&](const Entry& e) {
        // A routine's entry must stay until run_due() pops it, since only there is its slot in
        // routines_ released.
        if (e.routine >= 0)
            return false;
        auto* c = static_cast<Component*>(entities_.resolve(e.target));
        return !c || !e.method || e.epoch != c->invoke_epoch_;
    };
    heap_.erase(std::remove_if(heap_.begin(), heap_.end(), stale), heap_.end());
    std::make_heap(heap_.begin(), heap_.end(), later);
    stale_estimate_ = 0;
}

void Scheduler::run_due(double now) {
    // Entries numbered from here on were scheduled during this run and are set aside in deferred_.
    // Left in the heap, a call that schedules itself again without delay would keep the loop from
    // ending.
    const uint64_t limit = next_sequence_;
    while (!heap_.empty() && heap_.front().due <= now + kDueTolerance) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        Entry e = heap_.back();
        heap_.pop_back();
        if (e.sequence >= limit) {
            deferred_.push_back(e);
            continue;
        }
        auto* target = static_cast<Component*>(entities_.resolve(e.target));
        if (e.routine >= 0) {
            // The function is moved out and its slot released before the call, since fn() may
            // schedule a routine that reuses the slot or makes routines_ reallocate.
            std::function<void()> fn = std::move(routines_[size_t(e.routine)]);
            release_routine(e.routine);
            if (target && e.epoch == target->routine_epoch_)
                fn();
            continue;
        }
        if (!target || !e.method || e.epoch != target->invoke_epoch_) {
            if (stale_estimate_ > 0)
                --stale_estimate_;
            continue;
        }
        // Re-arm before the call, so that a cancel inside the call also stops the repeat.
        if (e.interval > 0) {
            // Counting from the due time rather than from `now` keeps repeats from drifting: a
            // call due at 1.0 every 0.5 s and run at 1.02 is next due at 1.5. The new sequence
            // number also limits a repeat to one call per run.
            e.due += e.interval;
            e.sequence = next_sequence_++;
            push(e);
        } else {
            --target->pending_invokes_;
        }
        e.method->call(*target, Value{});
    }
    for (const Entry& e : deferred_)
        push(e);
    deferred_.clear();
}

}  // namespace vexo
