#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/random.h"

namespace vexo::ads {

struct UnitRule;

// One ad unit's own stream of random numbers, seeded from the run's seed, the unit id and
// what the draws are for. A unit's draws never shift another unit's, nor the game's
// generator, so a plan with chances stays deterministic run after run.
class UnitRandom {
  public:
    UnitRandom(uint64_t run_seed, std::string_view unit_id, std::string_view purpose);
    double uniform();  // in (0, 1)
    double normal();   // mean 0, deviation 1

  private:
    Random random_;
};

// What one load request of the unit draws: always the same number of values, so that a
// change to one setting leaves the draws of the others alone.
struct LoadDraws {
    double fill = 0;            // uniform
    double latency = 0;         // uniform
    double latency_normal = 0;  // normal
    double value_normal = 0;    // normal
    static LoadDraws take(UnitRandom& random);
};

bool draws_fill(const UnitRule& rule, const LoadDraws& draws);
double draw_latency(const UnitRule& rule, const LoadDraws& draws);
int64_t draw_value_micros(const UnitRule& rule, const LoadDraws& draws);

}  // namespace vexo::ads
