#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "platform/engine/static_ref.h"

namespace vexo {

// A process-wide list of callbacks that re-run a load operation one tier down.
//
// The list is immutable once published. Subscribe and unsubscribe build a new one and swap
// it in with a compare-and-swap, retried until no other thread got in between, so a fire
// that took its snapshot earlier is never disturbed. Replaced lists are freed once no
// reader is inside any list of this event: every reader (a fire, a size, or a writer
// copying the list) holds the reader count while it looks, and a writer that finds the
// count at zero after its swap frees what has been retired so far. A callback whose target
// has died is skipped.
template <class T>
class ReloadEvent {
  public:
    using Operation = void (T::*)();

    constexpr ReloadEvent() = default;
    ReloadEvent(const ReloadEvent&) = delete;
    ReloadEvent& operator=(const ReloadEvent&) = delete;
    ~ReloadEvent() {
        delete head_.load();
        free_retired(retired_.exchange(nullptr));
    }

    void subscribe(T& target, Operation operation) {
        Reading reading(*this);
        const Node* old = head_.load();
        Node* next = nullptr;
        do {
            delete next;
            next = old ? new Node{old->entries, nullptr} : new Node{};
            next->entries.push_back({StaticRef<T>(&target), operation});
        } while (!head_.compare_exchange_weak(old, next));
        reading.release();
        retire(old);
    }

    // Removes the last entry for this target and operation; nothing when there is none.
    void unsubscribe(T& target, Operation operation) {
        Reading reading(*this);
        const Node* old = head_.load();
        Node* next = nullptr;
        do {
            delete next;
            next = nullptr;
            if (!old)
                return;
            size_t at = old->entries.size();
            while (at > 0 && !old->entries[at - 1].is(target, operation))
                --at;
            if (at == 0)
                return;
            next = new Node{old->entries, nullptr};
            next->entries.erase(next->entries.begin() + std::ptrdiff_t(at - 1));
        } while (!head_.compare_exchange_weak(old, next));
        reading.release();
        retire(old);
    }

    // Calls every entry in list order. Entries added or removed by the calls take effect
    // for the next fire only.
    void fire() {
        std::vector<Entry> snapshot;
        {
            Reading reading(*this);
            if (const Node* list = head_.load())
                snapshot = list->entries;
        }
        for (const Entry& entry : snapshot)
            if (T* target = entry.target.get())
                (target->*entry.operation)();
    }

    bool has_entries() const { return size() > 0; }
    size_t size() const {
        Reading reading(*this);
        const Node* list = head_.load();
        return list ? list->entries.size() : 0;
    }
    void clear() {
        Reading reading(*this);
        const Node* old = head_.exchange(nullptr);
        reading.release();
        retire(old);
    }

  private:
    struct Entry {
        StaticRef<T> target;
        Operation operation;
        bool is(T& other, Operation op) const { return target.get() == &other && operation == op; }
    };
    struct Node {
        std::vector<Entry> entries;
        const Node* next_retired = nullptr;
    };
    // Holds the reader count while a list of this event may be looked at.
    class Reading {
      public:
        explicit Reading(const ReloadEvent& event) : event_(&event) {
            event_->readers_.fetch_add(1);
        }
        ~Reading() { release(); }
        void release() {
            if (event_)
                event_->readers_.fetch_sub(1);
            event_ = nullptr;
        }

      private:
        const ReloadEvent* event_;
    };

    void retire(const Node* old) {
        if (old) {
            Node* node = const_cast<Node*>(old);
            const Node* top = retired_.load();
            do {
                node->next_retired = top;
            } while (!retired_.compare_exchange_weak(top, node));
        }
        // Take what is retired first, then look for readers: a reader still holding one of
        // those lists came in before it was replaced and is counted; one that comes in
        // later only ever finds a newer list.
        const Node* taken = retired_.exchange(nullptr);
        if (!taken)
            return;
        if (readers_.load() == 0) {
            free_retired(taken);
            return;
        }
        Node* tail = const_cast<Node*>(taken);
        while (tail->next_retired)
            tail = const_cast<Node*>(tail->next_retired);
        const Node* top = retired_.load();
        do {
            tail->next_retired = top;
        } while (!retired_.compare_exchange_weak(top, taken));
    }
    static void free_retired(const Node* node) {
        while (node) {
            const Node* next = node->next_retired;
            delete node;
            node = next;
        }
    }

    std::atomic<const Node*> head_{nullptr};
    std::atomic<const Node*> retired_{nullptr};
    mutable std::atomic<int> readers_{0};
};

}  // namespace vexo
