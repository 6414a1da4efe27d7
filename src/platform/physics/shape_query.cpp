/*
 * Finds where a moving sphere first meets a shape, using nothing but the distance from the shape
 * to a point, and offers a coarse bounding-sphere test to run beforehand. The sweep first looks
 * for some position that touches, then narrows the span between the clear start and that position.
 */
#include "platform/physics/shape_query.h"

#include <algorithm>
#include <cmath>

namespace vexo::physics {

// Compares squared lengths to avoid a root. The length must not be negative, since the clamp needs
// ordered limits. With a length of 10 along x from the origin and a centre at (12, 3, 0), the
// nearest point is (10, 0, 0) and the squared distance 13: a limit of 3 fails, a limit of 4
// passes.
bool may_reach(const Shape& shape, Vec3 origin, Vec3 direction, float length, float reach) {
    float along = std::clamp(dot(shape.center - origin, direction), 0.0f, length);
    Vec3 nearest = origin + direction * along;
    float limit = shape.bounding_radius() + reach;
    return (shape.center - nearest).length_squared() <= limit * limit;
}

std::optional<float> sweep_sphere(const Shape& shape, Vec3 origin, Vec3 direction, float length,
                                  float radius) {
    auto gap = [&](float s) { return distance(shape, origin + direction * s) - radius; };
    if (gap(0) <= 0)
        return 0.0f;
    if (length <= 0)
        return std::nullopt;

    // The search stops once the bracket is below what float positions along the
    // segment can tell apart.
    const float tolerance = std::max(length, 1.0f) * 1e-7f;
    constexpr float kInvPhi = 0.6180339887f;
    float lo = 0, hi = length;
    float x1 = hi - kInvPhi * (hi - lo);
    float x2 = lo + kInvPhi * (hi - lo);
    float f1 = gap(x1), f2 = gap(x2);
    // One touching probe is enough, so the search need not reach the minimum itself.
    for (int i = 0; i < 100 && hi - lo > tolerance && f1 > 0 && f2 > 0; ++i) {
        if (f1 <= f2) {
            hi = x2;
            // The surviving probe already sits at the golden position of the smaller bracket, so
            // each round costs one new distance. From 0..10 the probes are 3.82 and 6.18; keeping
            // 0..6.18 reuses 3.82 and adds 2.36.
            x2 = x1;
            f2 = f1;
            x1 = hi - kInvPhi * (hi - lo);
            f1 = gap(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kInvPhi * (hi - lo);
            f2 = gap(x2);
        }
    }
    float touching;
    if (f1 <= 0) {
        touching = x1;
    } else if (f2 <= 0) {
        touching = x2;
    } else {
        // The minimum may sit at the far end, which the search never samples.
        float candidates[] = {(lo + hi) * 0.5f, length};
        touching = -1;
        for (float s : candidates)
            if (gap(s) <= 0) {
                touching = s;
                break;
            }
        if (touching < 0)
            return std::nullopt;
    }

    // gap(0) > 0 and gap(touching) <= 0, and gap falls monotonically in between.
    float clear = 0;
    for (int i = 0; i < 100 && touching - clear > tolerance; ++i) {
        float mid = (clear + touching) * 0.5f;
        if (gap(mid) <= 0)
            touching = mid;
        else
            clear = mid;
    }
    // This end of the bracket always has a gap of at most 0, so the result is at the contact or a
    // hair past it, not short of it.
    return touching;
}

}  // namespace vexo::physics
