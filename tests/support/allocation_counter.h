#pragma once

// Counts the heap allocations a test's own thread makes while an AllocationCount lives.
// A program that links this replaces the global allocation functions: they forward to
// malloc/free and count only on a thread that switched counting on, so every other test
// of the program is unaffected. To see where a counted allocation comes from, run the
// test under gdb with `break counted_allocation` and take a backtrace.

#include <cstdint>
#include <string>

namespace vexo::testing {

// Nothing in an AllocationCount's scope may allocate on purpose: no gtest assertions, no
// messages.
class AllocationCount {
  public:
    AllocationCount();
    ~AllocationCount() { stop(); }
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    void stop();
    int64_t count() const;
    // "64, 16 bytes", for failure messages; call after stop().
    std::string sizes() const;
};

}  // namespace vexo::testing
