/*
 * Produces a repeatable sequence of 32-bit numbers from a seed and maps them onto ranges. Every
 * draw advances one shared state, so the order of calls decides what each caller gets.
 */
#include "platform/engine/random.h"

namespace vexo {

void Random::reseed(uint64_t seed) {
    seed_ = seed;
    state_ = 0;
    // The increment must be odd for the state to have its full period.
    increment_ = (seed << 1u) | 1u;
    next_u32();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    next_u32();
}

uint32_t Random::next_u32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + increment_;
    auto xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    auto rot = uint32_t(old >> 59u);
    // Rotates right by rot; the mask turns a left shift of 32 into 0 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

float Random::range(float min, float max) {
    // 24 random bits over 2^24 - 1 steps, so that 0 and 1 are both reachable.
    constexpr uint32_t kSteps = (1u << 24) - 1;
    float t = float(next_u32() >> 8) / float(kSteps);
    return min + (max - min) * t;
}

int Random::range(int min, int max) {
    if (max <= min)
        return min;
    auto span = uint32_t(int64_t(max) - int64_t(min));
    // Lemire's nearly divisionless method, rejecting the biased low values.
    uint64_t m = uint64_t(next_u32()) * span;
    auto low = uint32_t(m);
    if (low < span) {
        // This is 2^32 mod span: 6 for a span of 10.
        uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = uint64_t(next_u32()) * span;
            low = uint32_t(m);
        }
    }
    return int(int64_t(min) + int64_t(m >> 32));
}

}  // namespace vexo
