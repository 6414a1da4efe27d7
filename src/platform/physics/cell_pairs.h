#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <vector>

#include "platform/physics/cell_levels.h"
#include "platform/physics/radix_sort.h"
#include "platform/physics/shape.h"

namespace vexo::physics {

// Finds every pair of overlapping boxes in a set, the whole set at once: each box is
// listed under the grid cells it covers, the list is sorted by cell, and the boxes that
// share a cell are tested against each other. Cells are columns over x and z, as in
// SpatialHash, and the list is sorted along a Morton curve, so that the pass reads its
// memory almost in order: a hash table that every box looks its cells up in costs a
// cache miss a lookup once the scene outgrows the cache.
//
// Levels as in SpatialHash: a box lives at the finest level whose cells are at least as
// wide as it is, and is listed as a visitor at the coarser levels where boxes it may meet
// live, so that a pair on two levels is found in the coarser one's cells. A pair is
// reported only from the cell that holds the lowest corner of its overlap, hence once.
// Each box has a group (its layer): two groups that never meet are not walked pair by
// pair, however crowded a cell is with them. Two groups that meet where one of them has
// only a few boxes (the player among hundreds of robots) are tested box against box
// instead: that costs less than listing and sorting the crowd's cells, and a crowd that
// meets nothing else through the grid is not listed at all.
class CellPairs {
  public:
    static constexpr int kMaxLevels = CellLevels::kMaxLevels;
    static constexpr int kGroups = 32;
    using Meets = std::array<uint32_t, kGroups>;  // a bit per group that each group meets

    // `finest_cell` in metres.
    CellPairs(float finest_cell, int levels);

    int level_for(const Aabb& box) const;

    // Forgets every box; keeps the memory for the next set.
    void clear();
    void add(uint32_t id, const Aabb& box, int level, int group) {
        const auto g = uint8_t(group & (kGroups - 1));
        items_.push_back({box, id, uint8_t(std::clamp(level, 0, levels_.count() - 1)), g, false});
        groups_ |= 1u << g;
        ++counts_[g];
    }
    bool empty() const { return items_.empty(); }

    // Which pairs of groups go through the grid, given how many boxes each group has:
    // the rest of the pairs that meet are tested box against box. Symmetric, as `meets`
    // must be.
    static Meets grid_pairs(const Meets& meets, const std::array<uint32_t, kGroups>& counts);

    // Calls fn(id_a, id_b) once for every pair of boxes that overlap and whose groups
    // meet, in no particular order of the pairs or of the two ids.
    template <class F>
    void for_each_pair(const Meets& meets, F&& fn) {
        for_each_pair(meets, grid_pairs(meets, counts_), fn);
    }
    // The same, for a caller that has worked out `grid`, grid_pairs of the boxes' counts.
    template <class F>
    void for_each_pair(const Meets& meets, const Meets& grid, F&& fn);

  private:
    struct Item {
        Aabb box;
        uint32_t id;
        uint8_t level;
        uint8_t group;
        bool oversized;
    };
    // key: the cell's Morton code, its level, the group, then 1 for a visitor. Cells are
    // counted from the corner of the set's bounds, so that the keys' top bytes are all
    // zero and the sort skips their passes.
    struct Entry {
        uint64_t key;
        uint32_t item;
    };
    struct Cell {
        uint32_t x, z;
        int level;
    };
    static constexpr int kCellBits = 26;  // per axis; cells further out share the edge's
    static constexpr int kGroupShift = 1;
    static constexpr int kLevelShift = 6;
    static constexpr int kCellShift = 6;  // the level and the cell's code from here up
    static constexpr int kMortonShift = 10;
    // A box of more cells than this is tested against every other box instead: only
    // boxes far larger than the coarsest cells.
    static constexpr uint64_t kMaxCellsPerBox = 512;
    // What listing a box in the grid costs, against one test of two boxes: two groups go
    // box against box when that takes fewer tests than listing both would.
    static constexpr uint64_t kGridCostInTests = 32;

    // Cells at a level are 4 times as wide as those below: counting them from the finest
    // ones keeps every level's cells in line with the finer ones, whatever the rounding.
    uint32_t finest_coordinate(float v, float origin) const;
    static uint32_t coarser(uint32_t finest, int level) { return finest >> (2 * level); }
    uint32_t cell_coordinate(float v, float origin, int level) const {
        return coarser(finest_coordinate(v, origin), level);
    }
    static uint64_t cell_key(uint32_t x, uint32_t z, int level);
    static Cell cell_of_key(uint64_t key);
    static uint32_t group_of(uint64_t key) { return uint32_t(key >> kGroupShift) & (kGroups - 1); }
    void list_entries(const Meets& grid);
    // Sorts the items' indices by group into by_group_, group_begin_ marking each group.
    void index_by_group();
    template <class F>
    void test_directly(const Meets& direct, F& fn) const;
    template <class F>
    void test(const Item& a, const Item& b, const Cell& cell, F& fn) const;
    template <class F>
    void visit_cell(size_t begin, size_t end, const Meets& meets, F& fn) const;

    CellLevels levels_;
    std::vector<Item> items_;
    std::vector<Entry> entries_;
    std::vector<Entry> scratch_;
    std::vector<uint32_t> oversized_;         // items
    std::array<uint32_t, kGroups> counts_{};  // boxes by group
    std::vector<uint32_t> by_group_;          // items, by group and then in order of adding
    std::array<uint32_t, kGroups + 1> group_begin_{};  // each group's start in by_group_
    uint32_t groups_ = 0;                              // a bit for each group with a box
    float origin_x_ = 0, origin_z_ = 0;                // the lowest corner of the boxes, in metres
};

template <class F>
void CellPairs::test(const Item& a, const Item& b, const Cell& cell, F& fn) const {
    if (!a.box.overlaps(b.box))
        return;
    if (cell_coordinate(std::max(a.box.min.x, b.box.min.x), origin_x_, cell.level) != cell.x ||
        cell_coordinate(std::max(a.box.min.z, b.box.min.z), origin_z_, cell.level) != cell.z)
        return;
    fn(a.id, b.id);
}

template <class F>
void CellPairs::visit_cell(size_t begin, size_t end, const Meets& meets, F& fn) const {
    // The cell's entries come by group, each group's residents before its visitors.
    struct Run {
        uint32_t group;
        size_t begin, visitors, end;
    };
    std::array<Run, kGroups> runs;
    size_t run_count = 0;
    for (size_t e = begin; e < end;) {
        Run& run = runs[run_count++];
        run.group = group_of(entries_[e].key);
        run.begin = e;
        while (e < end && group_of(entries_[e].key) == run.group && !(entries_[e].key & 1))
            ++e;
        run.visitors = e;
        while (e < end && group_of(entries_[e].key) == run.group)
            ++e;
        run.end = e;
    }
    const Cell cell = cell_of_key(entries_[begin].key);
    auto item = [&](size_t e) -> const Item& { return items_[entries_[e].item]; };
    for (size_t r = 0; r < run_count; ++r) {
        const Run& a = runs[r];
        for (size_t s = r; s < run_count; ++s) {
            const Run& b = runs[s];
            if (!(meets[a.group] & (1u << b.group)))
                continue;
            if (r == s) {
                // Residents among themselves, and against the group's visitors.
                for (size_t i = a.begin; i < a.visitors; ++i)
                    for (size_t j = i + 1; j < a.end; ++j)
                        test(item(i), item(j), cell, fn);
                continue;
            }
            for (size_t i = a.begin; i < a.visitors; ++i)
                for (size_t j = b.begin; j < b.end; ++j)
                    test(item(i), item(j), cell, fn);
            for (size_t i = a.visitors; i < a.end; ++i)
                for (size_t j = b.begin; j < b.visitors; ++j)
                    test(item(i), item(j), cell, fn);
        }
    }
}

template <class F>
void CellPairs::test_directly(const Meets& direct, F& fn) const {
    for (uint32_t g = 0; g < kGroups; ++g) {
        const uint32_t above = g + 1 < kGroups ? ~((2u << g) - 1) : 0;  // each pair once
        for (uint32_t others = direct[g] & above; others; others &= others - 1) {
            const auto h = uint32_t(__builtin_ctz(others));
            // The larger group read once, the smaller one (in cache) for each of its boxes
            // that reaches the box around them all (a crowd is mostly far from the few).
            const bool g_larger = counts_[g] >= counts_[h];
            const uint32_t outer = g_larger ? g : h, inner = g_larger ? h : g;
            Aabb around = items_[by_group_[group_begin_[inner]]].box;
            for (uint32_t j = group_begin_[inner] + 1; j < group_begin_[inner + 1]; ++j) {
                const Aabb& b = items_[by_group_[j]].box;
                around = {{std::min(around.min.x, b.min.x), std::min(around.min.y, b.min.y),
                           std::min(around.min.z, b.min.z)},
                          {std::max(around.max.x, b.max.x), std::max(around.max.y, b.max.y),
                           std::max(around.max.z, b.max.z)}};
            }
            for (uint32_t i = group_begin_[outer]; i < group_begin_[outer + 1]; ++i) {
                const Item& a = items_[by_group_[i]];
                if (!a.box.overlaps(around))
                    continue;
                for (uint32_t j = group_begin_[inner]; j < group_begin_[inner + 1]; ++j) {
                    const Item& b = items_[by_group_[j]];
                    if (a.box.overlaps(b.box))
                        fn(a.id, b.id);
                }
            }
        }
    }
}

template <class F>
void CellPairs::for_each_pair(const Meets& meets, const Meets& grid, F&& fn) {
    if (items_.size() < 2)
        return;
    assert(grid == grid_pairs(meets, counts_) && "grid pairs of other counts");
    Meets direct{};
    bool any_direct = false, any_grid = false;
    for (uint32_t g = 0; g < kGroups; ++g) {
        direct[g] = meets[g] & groups_ & ~grid[g];
        if (!(groups_ & (1u << g)))
            direct[g] = 0;
        any_direct = any_direct || direct[g];
        any_grid = any_grid || grid[g];
    }
    if (any_direct) {
        index_by_group();
        test_directly(direct, fn);
    }
    if (!any_grid)
        return;
    list_entries(grid);
    // The order within a cell does not matter, so neither does stability; a comparison
    // sort beats the radix passes and their counters on a short list.
    sort_by_key_unstable(entries_, scratch_, [](const Entry& e) { return e.key; });
    for (size_t begin = 0; begin < entries_.size();) {
        const uint64_t cell = entries_[begin].key >> kCellShift;
        size_t end = begin + 1;
        while (end < entries_.size() && entries_[end].key >> kCellShift == cell)
            ++end;
        if (end - begin > 1)
            visit_cell(begin, end, grid, fn);
        begin = end;
    }
    for (uint32_t big_index : oversized_) {
        const Item& big = items_[big_index];
        for (uint32_t i = 0; i < items_.size(); ++i) {
            const Item& other = items_[i];
            if (i == big_index || (other.oversized && i < big_index))
                continue;  // two oversized boxes meet once, from the earlier one
            if ((grid[big.group] & (1u << other.group)) && big.box.overlaps(other.box))
                fn(big.id, other.id);
        }
    }
}

}  // namespace vexo::physics
