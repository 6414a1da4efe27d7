/*
 * Stores boxes in grid columns held in one open-addressed table, where each used cell heads a
 * linked list of entries that point to items. Inserting records the item first and then links it
 * into its cells, so that the whole table can be rebuilt from the items when it runs out of room.
 * Clearing only advances a stamp, which turns every slot of the previous build into a free one.
 * Items are not removed singly, so a probe may stop at the first free slot.
 */
#include "platform/physics/spatial_hash.h"

#include <utility>

namespace vexo::physics {

SpatialHash::SpatialHash(float finest_cell, int levels) : levels_(finest_cell, levels) {}

int SpatialHash::level_for(const Aabb& box) const {
    return levels_.level_for(box);
}

uint32_t SpatialHash::hash(int32_t x, int32_t z, int level) {
    // The unsigned casts let negative coordinates wrap in a defined way. The shifts that follow
    // bring high bits down, because the callers' mask keeps only the low ones.
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(z) * 83492791u ^ uint32_t(level) * 2654435761u;
    h ^= h >> 16;
    h *= 0x45d9f3bu;
    h ^= h >> 16;
    return h;
}

void SpatialHash::clear() {
    items_.clear();
    entries_.clear();
    oversized_.clear();
    oversized_groups_ = 0;
    used_cells_ = 0;
    occupied_ = 0;
    // A tag keeps 4 bits for the level, which leaves 28 for the stamp. Restarting at 1 keeps the
    // wiped tag of 0 from ever looking current.
    if (++stamp_ >= (1u << (32 - kLevelBits))) {
        // The stamp ran out: old slots could look current, so wipe them once.
        for (Cell& c : cells_)
            c.tag = 0;
        stamp_ = 1;
    }
}

const SpatialHash::Cell* SpatialHash::find(int32_t x, int32_t z, int level) const {
    if (cells_.empty())
        return nullptr;
    const uint32_t mask = uint32_t(cells_.size() - 1);
    const uint32_t wanted = tag(level);
    for (uint32_t i = hash(x, z, level) & mask;; i = (i + 1) & mask) {
        const Cell& c = cells_[i];
        if (c.tag >> kLevelBits != stamp_)
            return nullptr;
        if (c.tag == wanted && c.x == x && c.z == z)
            return &c;
    }
}

SpatialHash::Cell* SpatialHash::find(int32_t x, int32_t z, int level) {
    return const_cast<Cell*>(std::as_const(*this).find(x, z, level));
}

SpatialHash::Cell& SpatialHash::find_or_add(int32_t x, int32_t z, int level) {
    const uint32_t mask = uint32_t(cells_.size() - 1);
    const uint32_t wanted = tag(level);
    for (uint32_t i = hash(x, z, level) & mask;; i = (i + 1) & mask) {
        Cell& c = cells_[i];
        if (c.tag >> kLevelBits != stamp_) {
            c = Cell{x, z, wanted, kNone};
            ++used_cells_;
            return c;
        }
        if (c.tag == wanted && c.x == x && c.z == z)
            return c;
    }
}

// On false the item may already be linked into some of its cells; rebuild_larger throws that
// partial work away.
bool SpatialHash::add_entries(uint32_t item_index) {
    const Item& item = items_[item_index];
    const CellRange range = cells_of(item.box, item.level);
    // 23 by 23 cells make 529 and go to the oversized list, while 16 by 32 make exactly 512 and
    // still go into cells.
    if (range.count() > kMaxCellsPerQuery) {
        oversized_.push_back(item_index);
        oversized_groups_ |= item.groups;
        return true;
    }
    for (int32_t x = range.x0; x <= range.x1; ++x)
        for (int32_t z = range.z0; z <= range.z1; ++z) {
            // At most half full, so that probes stay short and always end.
            if ((size_t(used_cells_) + 1) * 2 > cells_.size())
                return false;
            Cell& cell = find_or_add(x, z, item.level);
            // The new entry goes in front of the cell's list, so a walk meets the latest item
            // first.
            entries_.push_back({item_index, cell.head});
            cell.head = uint32_t(entries_.size() - 1);
            cell.groups |= item.groups;
        }
    return true;
}

void SpatialHash::rebuild_larger() {
    size_t size = std::max<size_t>(cells_.size(), 512);
    bool complete = false;
    while (!complete) {
        // Doubling from 512 keeps the size a power of two, as the probe masks need. The first
        // table has 1024 slots and takes 512 used cells; one more makes it grow to 2048.
        size *= 2;
        cells_.assign(size, Cell{});
        stamp_ = 1;
        used_cells_ = 0;
        entries_.clear();
        oversized_.clear();
        oversized_groups_ = 0;
        complete = true;
        for (uint32_t i = 0; i < items_.size() && complete; ++i)
            complete = add_entries(i);
    }
}

void SpatialHash::insert(uint32_t id, const Aabb& box, int level, uint32_t groups) {
    items_.push_back({box, id, level, groups});
    // Set for oversized items too: walk_near skips a level without this bit, its oversized items
    // included.
    occupied_ |= 1u << level;
    if (!add_entries(uint32_t(items_.size() - 1)))
        rebuild_larger();
}

void SpatialHash::add_groups(uint32_t item_index, uint32_t groups) {
    Item& item = items_[item_index];
    if ((item.groups & groups) == groups)
        return;
    item.groups |= groups;
    const CellRange range = cells_of(item.box, item.level);
    // Must match the limit in add_entries, because an item beyond it has no cells to mark.
    if (range.count() > kMaxCellsPerQuery) {
        oversized_groups_ |= groups;
        return;
    }
    for (int32_t x = range.x0; x <= range.x1; ++x)
        for (int32_t z = range.z0; z <= range.z1; ++z)
            if (Cell* cell = find(x, z, item.level))
                cell->groups |= groups;
}

}  // namespace vexo::physics
