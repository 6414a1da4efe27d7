#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/physics/cell_levels.h"
#include "platform/physics/shape.h"

namespace vexo::physics {

// A uniform grid in levels of cells, each level 4 times coarser than the one below,
// kept in one hash table. Cells are columns over x and z: the game's world is a city,
// wide and nearly flat, where cells stacked in height would mostly double the lookups;
// heights are still compared, by the boxes themselves.
//
// With several levels, an item goes to the finest level whose cells are at least as
// wide as the item, so that it covers at most two cells per axis there; a query looks
// at one level and the coarser ones, and the caller finds pairs with finer items from
// the other side. Cost is linear in the number of items for any spread of sizes, and
// nothing depends on hash order: an item is reported once per query, in a fixed order
// that follows the insertion order.
class SpatialHash {
  public:
    static constexpr int kMaxLevels = CellLevels::kMaxLevels;

    // `finest_cell` in metres.
    SpatialHash(float finest_cell, int levels);

    int level_for(const Aabb& box) const;

    struct CellRange {
        int32_t x0, z0, x1, z1;
        uint64_t count() const { return uint64_t(x1 - x0 + 1) * uint64_t(z1 - z0 + 1); }
        bool operator==(const CellRange&) const = default;
    };

    // Forgets every item; keeps the memory for the next build.
    void clear();
    // `groups`: a bit for each group the item belongs to (a caller's own tagging).
    void insert(uint32_t id, const Aabb& box, int level, uint32_t groups = 1);
    // The item (by its insertion index) belongs to `groups` too from now on.
    void add_groups(uint32_t item_index, uint32_t groups);

    // Calls fn(id, level) once for every item at `min_level` or coarser whose box
    // overlaps `box`.
    template <class F>
    void query(const Aabb& box, int min_level, F&& fn) const {
        query(box, min_level, ~0u, fn);
    }
    // The same, skipping the cells that hold no item of `groups`. Returns false when no
    // cell the box covers at those levels holds one, whatever the items' boxes: then a
    // box that covers the same cells finds none either until the grid changes.
    template <class F>
    bool query(const Aabb& box, int min_level, uint32_t groups, F&& fn) const;

    // Calls fn(id) once for every item of `groups` at `min_level` or coarser that shares a
    // cell with `box`, whatever the two boxes: the items that query() looks at. Returns
    // false when the box covers too many cells at some level, where every item of that
    // level is reported.
    template <class F>
    bool items_near(const Aabb& box, int min_level, uint32_t groups, F&& fn) const;

    // The cells a box covers at a level: a coordinate is the floor of a position times
    // the level's inverse_cell_size.
    CellRange cells_of(const Aabb& box, int level) const;
    float inverse_cell_size(int level) const { return levels_.inverse_size(level); }

    bool empty() const { return items_.empty(); }

  private:
    struct Item {
        Aabb box;
        uint32_t id;
        int level;
        uint32_t groups;
    };
    struct Entry {
        uint32_t item;
        uint32_t next;
    };
    struct Cell {
        int32_t x = 0, z = 0;
        uint32_t tag = 0;  // the build's stamp and the level: the slot is in use when current
        uint32_t head = kNone;
        uint32_t groups = 0;  // of the items in it
    };
    static constexpr uint32_t kNone = 0xffffffffu;
    static constexpr uint32_t kLevelBits = 4;
    // A box spanning more cells than this at one level is not put in cells (an item) or
    // walks that level's items (a query): only boxes far larger than the coarsest cells.
    static constexpr uint64_t kMaxCellsPerQuery = 512;

    // What walk_near saw: a cell (or a walk of a whole level) with items of the groups,
    // and whether every level's cells were few enough to walk.
    struct Walk {
        bool any_cell = false;
        bool complete = true;
    };
    // fn(item) for every item of `groups` at `min_level` or coarser that shares a cell with
    // `box`, once; every item of a level whose cells the box covers too many of.
    template <class F>
    Walk walk_near(const Aabb& box, int min_level, uint32_t groups, F&& fn) const;

    int32_t cell_coordinate(float v, int level) const;
    uint32_t tag(int level) const { return stamp_ << kLevelBits | uint32_t(level); }
    static uint32_t hash(int32_t x, int32_t z, int level);
    const Cell* find(int32_t x, int32_t z, int level) const;
    Cell* find(int32_t x, int32_t z, int level);
    Cell& find_or_add(int32_t x, int32_t z, int level);
    // False when the table ran out of room; the caller rebuilds it larger.
    bool add_entries(uint32_t item_index);
    void rebuild_larger();

    CellLevels levels_;
    std::vector<Item> items_;
    std::vector<Entry> entries_;
    std::vector<Cell> cells_;          // open addressing, size a power of two
    std::vector<uint32_t> oversized_;  // items too large for any cell: walked by every query
    uint32_t oversized_groups_ = 0;
    uint32_t used_cells_ = 0;
    uint32_t stamp_ = 1;
    uint32_t occupied_ = 0;
};

inline int32_t SpatialHash::cell_coordinate(float v, int level) const {
    // Far beyond any level's reach; keeps the conversion defined.
    constexpr int32_t kLimit = 1'000'000'000;
    return floor_clamped(v * levels_.inverse_size(level), kLimit);
}

inline SpatialHash::CellRange SpatialHash::cells_of(const Aabb& box, int level) const {
    return {cell_coordinate(box.min.x, level), cell_coordinate(box.min.z, level),
            cell_coordinate(box.max.x, level), cell_coordinate(box.max.z, level)};
}

template <class F>
SpatialHash::Walk SpatialHash::walk_near(const Aabb& box, int min_level, uint32_t groups,
                                         F&& fn) const {
    Walk walk;
    for (int level = std::max(min_level, 0); level < levels_.count(); ++level) {
        if (!(occupied_ & (1u << level)))
            continue;
        const CellRange range = cells_of(box, level);
        if (range.count() > kMaxCellsPerQuery) {
            walk.any_cell = true;
            walk.complete = false;
            for (const Item& item : items_)
                if (item.level == level && (item.groups & groups))
                    fn(item);
            continue;
        }
        if (oversized_groups_ & groups) {
            walk.any_cell = true;
            for (uint32_t index : oversized_) {
                const Item& item = items_[index];
                if (item.level == level && (item.groups & groups))
                    fn(item);
            }
        }
        for (int32_t x = range.x0; x <= range.x1; ++x)
            for (int32_t z = range.z0; z <= range.z1; ++z) {
                const Cell* cell = find(x, z, level);
                if (!cell || !(cell->groups & groups))
                    continue;
                walk.any_cell = true;
                for (uint32_t e = cell->head; e != kNone; e = entries_[e].next) {
                    const Item& item = items_[entries_[e].item];
                    if (!(item.groups & groups))
                        continue;
                    // An item in several of the cells is reported from the first of them
                    // on each axis: the one that holds the larger of the two boxes' lows
                    // (for two that overlap, the lowest corner of the overlap).
                    auto first_cell = [&](float query_min, float item_min, int32_t first) {
                        return item_min <= query_min ? first : cell_coordinate(item_min, level);
                    };
                    if (first_cell(box.min.x, item.box.min.x, range.x0) != x ||
                        first_cell(box.min.z, item.box.min.z, range.z0) != z)
                        continue;
                    fn(item);
                }
            }
    }
    return walk;
}

template <class F>
bool SpatialHash::query(const Aabb& box, int min_level, uint32_t groups, F&& fn) const {
    return walk_near(box, min_level, groups,
                     [&](const Item& item) {
                         if (item.box.overlaps(box))
                             fn(item.id, item.level);
                     })
        .any_cell;
}

template <class F>
bool SpatialHash::items_near(const Aabb& box, int min_level, uint32_t groups, F&& fn) const {
    return walk_near(box, min_level, groups, [&](const Item& item) { fn(item.id); }).complete;
}

}  // namespace vexo::physics
