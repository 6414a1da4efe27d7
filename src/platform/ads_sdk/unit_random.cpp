/*
 * Hashes the run's seed, the unit id and a purpose into one generator seed, then turns that stream
 * into the draws of a load. LoadDraws::take() makes the random draws up front; the functions after
 * it only map them through a UnitRule, so they can be called in any order and repeated with the
 * same result.
 */
#include "platform/ads_sdk/unit_random.h"

#include <cmath>
#include <numbers>

#include "platform/ads_sdk/fill_plan.h"

namespace vexo::ads {

namespace {

// FNV-1a over the words, then a finaliser that spreads every bit of the run's seed.
uint64_t mix(uint64_t run_seed, std::string_view unit_id, std::string_view purpose) {
    uint64_t hash = 14695981039346656037ULL;
    const auto add = [&](std::string_view text) {
        for (char c : text) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ULL;
        }
        // Ends each text with a byte that UTF-8 never contains, so that "ab", "c" and "a", "bc"
        // feed different bytes to the hash.
        hash ^= 0xff;
        hash *= 1099511628211ULL;
    };
    add(unit_id);
    add(purpose);
    uint64_t z = hash ^ (run_seed + 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

UnitRandom::UnitRandom(uint64_t run_seed, std::string_view unit_id, std::string_view purpose)
    : random_(mix(run_seed, unit_id, purpose)) {}

double UnitRandom::uniform() {
    // 53 bits, shifted half a step off zero: never 0, never 1.
    const uint64_t bits = (uint64_t(random_.next_u32()) << 21) ^ (random_.next_u32() >> 11);
    return (double(bits & ((1ULL << 53) - 1)) + 0.5) / double(1ULL << 53);
}

double UnitRandom::normal() {
    // Box-Muller from two uniforms; the second value of the pair is left unused.
    const double radius = std::sqrt(-2.0 * std::log(uniform()));
    return radius * std::cos(2.0 * std::numbers::pi * uniform());
}

LoadDraws LoadDraws::take(UnitRandom& random) {
    LoadDraws draws;
    // The order is part of the result: swapping two draws changes every seeded run. One take()
    // uses six uniforms, since each normal needs two.
    draws.fill = random.uniform();
    draws.latency = random.uniform();
    draws.latency_normal = random.normal();
    draws.value_normal = random.normal();
    return draws;
}

bool draws_fill(const UnitRule& rule, const LoadDraws& draws) {
    // The draw is above 0, so a probability of 0 never fills.
    return draws.fill < rule.fill_probability;
}

double draw_latency(const UnitRule& rule, const LoadDraws& draws) {
    switch (rule.latency_kind) {
        case LatencyKind::Fixed:
            return rule.latency;
        case LatencyKind::Uniform:
            // With latency 1, maximum 3 and a draw of 0.25 this gives 1.5.
            return rule.latency + (rule.latency_max - rule.latency) * draws.latency;
        case LatencyKind::LogNormal:
            return rule.latency * std::exp(rule.latency_spread * draws.latency_normal);
    }
    return rule.latency;
}

int64_t draw_value_micros(const UnitRule& rule, const LoadDraws& draws) {
    if (rule.value_spread <= 0)
        return rule.value_micros;
    // The configured value is the median: 5000 with spread 0.5 stays 5000 at a draw of 0 and
    // becomes 8244 at 1.
    return std::llround(double(rule.value_micros) *
                        std::exp(rule.value_spread * draws.value_normal));
}

}  // namespace vexo::ads
