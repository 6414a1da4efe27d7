/*
 * Splits the meeting groups between grid and direct tests, orders boxes by group for the direct
 * ones, and lists the rest under the cells they cover. grid_pairs() works from the box counts
 * alone; list_entries() takes its mask and sets the origin that finest_coordinate() subtracts, so
 * cell coordinates hold only for that listing. The header's templates then sort the entries and
 * walk each cell.
 */
#include "platform/physics/cell_pairs.h"

#include <cmath>
#include <limits>

#include "platform/physics/morton.h"

namespace vexo::physics {

CellPairs::CellPairs(float finest_cell, int levels) : levels_(finest_cell, levels) {}

int CellPairs::level_for(const Aabb& box) const {
    return levels_.level_for(box);
}

void CellPairs::clear() {
    items_.clear();
    counts_ = {};
    groups_ = 0;
    entries_.clear();
    oversized_.clear();
}

CellPairs::Meets CellPairs::grid_pairs(const Meets& meets,
                                       const std::array<uint32_t, kGroups>& counts) {
    uint32_t present = 0;
    for (uint32_t g = 0; g < kGroups; ++g)
        present |= uint32_t(counts[g] != 0) << g;
    Meets grid{};
    for (uint32_t groups = present; groups; groups &= groups - 1) {
        const auto g = uint32_t(__builtin_ctz(groups));
        for (uint32_t met = meets[g] & present; met; met &= met - 1) {
            const auto h = uint32_t(__builtin_ctz(met));
            // Symmetric masks show each pair from both sides, so it is judged once, from the lower
            // group; a lone box has no partner in its own group.
            if (h < g || (h == g && counts[g] < 2))
                continue;
            // A group among itself always takes the grid: its own boxes grow as a square.
            const uint64_t direct_tests = uint64_t(counts[g]) * counts[h];
            // One box against 300 takes 300 tests, below 32 * 301 = 9632, so it stays direct; 100
            // against 100 takes 10000, above 6400, and goes to the grid.
            const uint64_t grid_cost = kGridCostInTests * (uint64_t(counts[g]) + counts[h]);
            if (h == g || direct_tests > grid_cost) {
                grid[g] |= 1u << h;
                grid[h] |= 1u << g;
            }
        }
    }
    return grid;
}

void CellPairs::index_by_group() {
    group_begin_[0] = 0;
    for (size_t g = 0; g < kGroups; ++g)
        group_begin_[g + 1] = group_begin_[g] + counts_[g];
    // Each group's next free place, starting at its beginning: counts 2, 0, 3 begin at 0, 2, 2.
    // Walking the items in order keeps the order of adding within a group.
    std::array<uint32_t, kGroups> next{};
    std::copy(group_begin_.begin(), group_begin_.end() - 1, next.begin());
    by_group_.resize(items_.size());
    for (uint32_t i = 0; i < items_.size(); ++i)
        by_group_[next[items_[i].group]++] = i;
}

uint32_t CellPairs::finest_coordinate(float v, float origin) const {
    constexpr float kLast = float((1 << kCellBits) - 1);
    // Never below the origin, so truncating is flooring.
    return uint32_t(std::min((v - origin) * levels_.inverse_size(0), kLast));
}

// The low six bits stay zero for list_entries() to fill with the group and the visitor flag.
// Levels up to 8 fit the four bits between those and the Morton code.
uint64_t CellPairs::cell_key(uint32_t x, uint32_t z, int level) {
    return (spread_bits(x) | spread_bits(z) << 1) << kMortonShift | uint64_t(level) << kLevelShift;
}

CellPairs::Cell CellPairs::cell_of_key(uint64_t key) {
    const uint64_t morton = key >> kMortonShift;
    return {gather_bits(morton), gather_bits(morton >> 1), int(key >> kLevelShift & 15)};
}

void CellPairs::list_entries(const Meets& grid) {
    // Only the boxes of groups that meet another through the grid are listed. The levels
    // where each group has residents, and so where each group visits.
    auto listed = [&](const Item& item) { return grid[item.group] != 0; };
    std::array<uint32_t, kGroups> resident_levels{};
    for (const Item& item : items_)
        if (listed(item))
            resident_levels[item.group] |= 1u << item.level;
    std::array<uint32_t, kGroups> visited_levels{};
    for (uint32_t groups = groups_; groups; groups &= groups - 1) {
        const auto g = size_t(__builtin_ctz(groups));
        for (uint32_t met = grid[g] & groups_; met; met &= met - 1)
            visited_levels[g] |= resident_levels[size_t(__builtin_ctz(met))];
    }

    // Taken over the listed boxes alone, which keeps every coordinate computed below from going
    // negative.
    origin_x_ = std::numeric_limits<float>::infinity();
    origin_z_ = std::numeric_limits<float>::infinity();
    for (const Item& item : items_) {
        if (!listed(item))
            continue;
        origin_x_ = std::min(origin_x_, item.box.min.x);
        origin_z_ = std::min(origin_z_, item.box.min.z);
    }

    entries_.clear();
    oversized_.clear();
    for (uint32_t index = 0; index < items_.size(); ++index) {
        Item& item = items_[index];
        if (!listed(item))
            continue;
        // Its own level, and the coarser ones that it visits.
        uint32_t levels =
            (visited_levels[item.group] >> item.level << item.level) | 1u << item.level;
        const uint32_t fine_x0 = finest_coordinate(item.box.min.x, origin_x_);
        const uint32_t fine_z0 = finest_coordinate(item.box.min.z, origin_z_);
        const uint32_t fine_x1 = finest_coordinate(item.box.max.x, origin_x_);
        const uint32_t fine_z1 = finest_coordinate(item.box.max.z, origin_z_);
        // For a box at level 1 whose group visits levels 0, 2 and 3, the mask holds 1, 2 and 3:
        // boxes at level 0 come to it as visitors instead. The lowest bit goes first, so a box's
        // own level is handled before its visits.
        for (; levels; levels &= levels - 1) {
            const int level = __builtin_ctz(levels);
            // Two bits are dropped per level: finest column 37 falls in column 9 at level 1 and 2
            // at level 2.
            const uint32_t x0 = coarser(fine_x0, level), z0 = coarser(fine_z0, level);
            const uint32_t x1 = coarser(fine_x1, level), z1 = coarser(fine_z1, level);
            const bool visitor = level != item.level;
            if (uint64_t(x1 - x0 + 1) * uint64_t(z1 - z0 + 1) > kMaxCellsPerBox) {
                // Only a resident can be this large: a visitor is smaller than the cells.
                item.oversized = true;
                // This happens at the box's own level, before any entry of it is pushed, so the
                // separate pass over oversized boxes cannot repeat a pair from the cells.
                oversized_.push_back(index);
                break;
            }
            const uint64_t tail = uint64_t(item.group) << kGroupShift | uint64_t(visitor);
            for (uint32_t x = x0; x <= x1; ++x)
                for (uint32_t z = z0; z <= z1; ++z)
                    entries_.push_back({cell_key(x, z, level) | tail, index});
        }
    }
}

}  // namespace vexo::physics
