#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vexo::physics {

// Sorts `items` by the 64-bit `key(item)`, stable, from bit `first_bit` up (the bits
// below it are taken as already in order): eight bits a pass, and a pass skipped when
// every key has the same byte there. Linear in the number of items, where a comparison
// sort grows with its logarithm; `scratch` is working memory kept by the caller.
inline constexpr size_t kInsertionSortMax = 48;

template <class T, class Key>
void radix_sort(std::vector<T>& items, std::vector<T>& scratch, Key key, int first_bit = 0) {
    const size_t n = items.size();
    if (n < 2)
        return;
    if (n <= kInsertionSortMax) {
        // A few items (the moving colliders of a real level) sort faster one by one than
        // through the passes' 256 counters each; stable too, so the order is the same.
        for (size_t i = 1; i < n; ++i) {
            T item = std::move(items[i]);
            const uint64_t k = key(item) >> first_bit;
            size_t j = i;
            for (; j > 0 && (key(items[j - 1]) >> first_bit) > k; --j)
                items[j] = std::move(items[j - 1]);
            items[j] = std::move(item);
        }
        return;
    }
    scratch.resize(n);
    for (int shift = first_bit; shift < 64; shift += 8) {
        std::array<size_t, 256> count{};
        for (const T& item : items)
            ++count[(key(item) >> shift) & 0xff];
        bool trivial = false;
        for (size_t c : count)
            trivial = trivial || c == n;
        if (trivial)
            continue;
        size_t sum = 0;
        for (size_t& c : count)
            sum += std::exchange(c, sum);
        for (const T& item : items)
            scratch[count[(key(item) >> shift) & 0xff]++] = item;
        items.swap(scratch);
    }
}

// Sorts by key where items of equal keys may come in any order (all keys different, or
// their order not mattering): on a short list a comparison sort beats the radix passes
// and their counters.
inline constexpr size_t kComparisonSortMax = 1024;

template <class T, class Key>
void sort_by_key_unstable(std::vector<T>& items, std::vector<T>& scratch, Key key) {
    if (items.size() <= kComparisonSortMax)
        std::sort(items.begin(), items.end(),
                  [&key](const T& a, const T& b) { return key(a) < key(b); });
    else
        radix_sort(items, scratch, key);
}

}  // namespace vexo::physics
