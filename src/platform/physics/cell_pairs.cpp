#include "platform/physics/cell_pairs.h"

#include <cmath>

#include "platform/physics/morton.h"

namespace vexo::physics {

CellPairs::CellPairs(float finest_cell, int levels) : levels_(finest_cell, levels) {}

int CellPairs::level_for(const Aabb& box) const {
    return levels_.level_for(box);
}

void CellPairs::clear() {
    items_.clear();
    groups_ = 0;
    entries_.clear();
    oversized_.clear();
}

void CellPairs::add(uint32_t id, const Aabb& box, int level, int group) {
    items_.push_back({box, id, uint8_t(std::clamp(level, 0, levels_.count() - 1)),
                      uint8_t(group & (kGroups - 1)), false});
    groups_ |= 1u << (group & (kGroups - 1));
}

uint32_t CellPairs::finest_coordinate(float v, float origin) const {
    constexpr float kLast = float((1 << kCellBits) - 1);
    // Never below the origin, so truncating is flooring.
    return uint32_t(std::min((v - origin) * levels_.inverse_size(0), kLast));
}

uint64_t CellPairs::cell_key(uint32_t x, uint32_t z, int level) {
    return (spread_bits(x) | spread_bits(z) << 1) << kMortonShift | uint64_t(level) << kLevelShift;
}

CellPairs::Cell CellPairs::cell_of_key(uint64_t key) {
    const uint64_t morton = key >> kMortonShift;
    return {gather_bits(morton), gather_bits(morton >> 1), int(key >> kLevelShift & 15)};
}

void CellPairs::list_entries(const Meets& meets) {
    // The levels where each group has residents, and so where each group visits.
    std::array<uint32_t, kGroups> resident_levels{};
    for (const Item& item : items_)
        resident_levels[item.group] |= 1u << item.level;
    std::array<uint32_t, kGroups> visited_levels{};
    for (uint32_t groups = groups_; groups; groups &= groups - 1) {
        const auto g = size_t(__builtin_ctz(groups));
        for (uint32_t met = meets[g] & groups_; met; met &= met - 1)
            visited_levels[g] |= resident_levels[size_t(__builtin_ctz(met))];
    }

    origin_x_ = items_.front().box.min.x;
    origin_z_ = items_.front().box.min.z;
    for (const Item& item : items_) {
        origin_x_ = std::min(origin_x_, item.box.min.x);
        origin_z_ = std::min(origin_z_, item.box.min.z);
    }

    entries_.clear();
    oversized_.clear();
    for (uint32_t index = 0; index < items_.size(); ++index) {
        Item& item = items_[index];
        // Its own level, and the coarser ones that it visits.
        uint32_t levels =
            (visited_levels[item.group] >> item.level << item.level) | 1u << item.level;
        const uint32_t fine_x0 = finest_coordinate(item.box.min.x, origin_x_);
        const uint32_t fine_z0 = finest_coordinate(item.box.min.z, origin_z_);
        const uint32_t fine_x1 = finest_coordinate(item.box.max.x, origin_x_);
        const uint32_t fine_z1 = finest_coordinate(item.box.max.z, origin_z_);
        for (; levels; levels &= levels - 1) {
            const int level = __builtin_ctz(levels);
            const uint32_t x0 = coarser(fine_x0, level), z0 = coarser(fine_z0, level);
            const uint32_t x1 = coarser(fine_x1, level), z1 = coarser(fine_z1, level);
            const bool visitor = level != item.level;
            if (uint64_t(x1 - x0 + 1) * uint64_t(z1 - z0 + 1) > kMaxCellsPerBox) {
                // Only a resident can be this large: a visitor is smaller than the cells.
                item.oversized = true;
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
