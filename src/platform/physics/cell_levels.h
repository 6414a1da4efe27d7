#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/physics/shape.h"

namespace vexo::physics {

// floor(v) as an integer, clamped to [-limit, limit] (NaN gives -limit): exactly what
// std::floor gives, without the library call that it is on processors that have no
// rounding instruction, which the grids pay four times for every box.
inline int32_t floor_clamped(float v, int32_t limit) {
    const auto bound = float(limit);
    if (!(v > -bound))
        return -limit;
    if (!(v < bound))
        return limit;
    const auto truncated = int32_t(v);
    return truncated - int32_t(float(truncated) > v);
}

// The grids' ladder of cell sizes: columns over x and z, each level's cells 4 times as
// wide as the level's below, and a box at the finest level whose cells are as wide as it.
class CellLevels {
  public:
    static constexpr int kMaxLevels = 9;

    // `finest_cell` in metres; `levels` is clamped to 1..kMaxLevels.
    CellLevels(float finest_cell, int levels) : count_(std::clamp(levels, 1, kMaxLevels)) {
        float size = finest_cell;
        for (int level = 0; level < count_; ++level) {
            size_[size_t(level)] = size;
            inverse_size_[size_t(level)] = 1 / size;
            size *= 4;
        }
    }

    int count() const { return count_; }
    float inverse_size(int level) const { return inverse_size_[size_t(level)]; }

    int level_for(const Aabb& box) const {
        const float extent = std::max(box.max.x - box.min.x, box.max.z - box.min.z);
        for (int level = 0; level < count_; ++level)
            if (extent <= size_[size_t(level)])
                return level;
        return count_ - 1;
    }

  private:
    int count_;
    std::array<float, kMaxLevels> size_{};
    std::array<float, kMaxLevels> inverse_size_{};
};

}  // namespace vexo::physics
