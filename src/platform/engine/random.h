#pragma once

#include <cstdint>

namespace vexo {

// The run's one seeded generator (PCG32), identical on every platform.
class Random {
  public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }

    void reseed(uint64_t seed);
    uint64_t seed() const { return seed_; }
    uint32_t next_u32();
    // Uniform in [min, max]: both ends can come up.
    float range(float min, float max);
    // Uniform in [min, max): the top is never returned; min when the range is empty.
    int range(int min, int max);
    // Uniform in [0, 1], both ends included.
    float value() { return range(0.0f, 1.0f); }

  private:
    uint64_t state_ = 0;
    uint64_t increment_ = 0;
    uint64_t seed_ = 0;
};

}  // namespace vexo
