#pragma once

#include <cstddef>

namespace vexo {

// Asks the cache for every line of the bytes [from, from + size) ahead of a read. For
// loops over many objects spread over the heap, which would otherwise wait on memory at
// each one; with a size known at compile time the loop unrolls into a few instructions.
// Always inline: the compiler counts a function that only asks as one without effects,
// and drops a call to it that it has not inlined yet.
[[gnu::always_inline]] inline void prefetch_bytes(const void* from, size_t size) {
    const auto* bytes = static_cast<const char*>(from);
    for (size_t offset = 0; offset < size; offset += 64)
        __builtin_prefetch(bytes + offset);
    __builtin_prefetch(bytes + size - 1);  // the last line, where `from` is not aligned
}

// The same for the bytes [from, to): a run of an object's fields, from the address of the
// first to the end of the last (`&last + 1`).
[[gnu::always_inline]] inline void prefetch_range(const void* from, const void* to) {
    prefetch_bytes(from, size_t(static_cast<const char*>(to) - static_cast<const char*>(from)));
}

template <class T>
[[gnu::always_inline]] inline void prefetch_object(const T* p) {
    prefetch_bytes(p, sizeof(T));
}

}  // namespace vexo
