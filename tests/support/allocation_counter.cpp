/*
 * Replaces the global new and delete operators so that a test can count its allocations. The forms
 * of new lead to one of two helpers, plain or aligned, which report to a per-thread counter if it
 * is on and then take memory from the C library. An AllocationCount object holds no data itself:
 * it resets and switches the calling thread's counter, so it must be stopped and read on the
 * thread that made it.
 */
#include "support/allocation_counter.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// A fixed array holds the sizes because a growing container would allocate, and so call back into
// the counter, while recording.
constexpr int kSizesKept = 8;

struct CounterState {
    bool on = false;
    int64_t count = 0;
    std::size_t sizes[kSizesKept] = {};  // of the first allocations counted
};
// Constant initial values mean it needs no set-up code at run time, so operator new can use it at
// any moment. Being per thread, it needs no lock.
thread_local CounterState t_counter;

// Called for each counted allocation. To see where one comes from, run the test under
// gdb with `break counted_allocation` and take a backtrace.
[[gnu::noinline]] void counted_allocation(std::size_t size) {
    CounterState& c = t_counter;
    // Past the eighth allocation only the count goes on rising.
    if (c.count < kSizesKept)
        c.sizes[c.count] = size;
    ++c.count;
    asm volatile("" ::: "memory");  // keeps the function, and the breakpoint, in place
}

void* allocate(std::size_t size) {
    if (t_counter.on)
        counted_allocation(size);
    // malloc(0) may return null, which operator new may not do on success, so an empty request
    // takes one byte. The counter still records 0.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocate_aligned(std::size_t size, std::align_val_t align) {
    if (t_counter.on)
        counted_allocation(size);
    // posix_memalign refuses alignments below the size of a pointer, so with 8-byte pointers a
    // request for 4 is raised to 8.
    const std::size_t alignment = std::max(static_cast<std::size_t>(align), sizeof(void*));
    void* p = nullptr;
    return posix_memalign(&p, alignment, size == 0 ? 1 : size) == 0 ? p : nullptr;
}

void* allocate_or_throw(std::size_t size) {
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}

void* allocate_aligned_or_throw(std::size_t size, std::align_val_t align) {
    if (void* p = allocate_aligned(size, align))
        return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate_or_throw(size);
}
void* operator new[](std::size_t size) {
    return allocate_or_throw(size);
}
// The nothrow forms skip the throwing wrapper and hand a null result to the caller.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return allocate_aligned_or_throw(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocate_aligned_or_throw(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocate_aligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocate_aligned(size, align);
}

// Every form of delete can end in free, because memory from posix_memalign is released that way
// too; the size and alignment arguments are not needed.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace vexo::testing {

AllocationCount::AllocationCount() {
    // Also clears the count and sizes, so each new AllocationCount on a thread starts from zero.
    t_counter = CounterState{true};
}

void AllocationCount::stop() {
    t_counter.on = false;
}

int64_t AllocationCount::count() const {
    return t_counter.count;
}

// Building this text allocates, so with counting still on it would change the numbers it reports.
// After ten allocations it lists eight sizes and then ", ...".
std::string AllocationCount::sizes() const {
    std::string out;
    for (int64_t i = 0; i < count() && i < kSizesKept; ++i)
        out += (i ? ", " : "") + std::to_string(t_counter.sizes[i]);
    if (count() > kSizesKept)
        out += ", ...";
    return out + " bytes";
}

}  // namespace vexo::testing
