/*
 * Answers nearest-point and distance questions about placed spheres, capsules and boxes. Rounded
 * shapes are reduced to their core point or segment and the radius is taken off afterwards, while
 * boxes are handled in their own axes, where each coordinate can be compared with a half extent
 * separately. The functions keep no state, and they rely on box axes being unit length and
 * perpendicular.
 */
#include "platform/physics/shape.h"

#include <algorithm>
#include <cmath>

namespace vexo::physics {

namespace {
Vec3 abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
}  // namespace

float Shape::bounding_radius() const {
    switch (kind) {
        case ShapeKind::Sphere:
            return radius;
        case ShapeKind::Capsule:
            return half_segment.length() + radius;
        // Half the box's diagonal, the distance to a corner: half extents (1, 2, 2) give 3.
        case ShapeKind::Box:
            return half_extents.length();
    }
    return 0;
}

// Projecting on the axes undoes the box's rotation without a matrix inverse; this holds only
// because the axes are orthonormal.
Vec3 to_box_local(const Shape& box, Vec3 world) {
    Vec3 d = world - box.center;
    return {dot(d, box.axes[0]), dot(d, box.axes[1]), dot(d, box.axes[2])};
}

Vec3 from_box_local(const Shape& box, Vec3 local) {
    return box.center + box.axes[0] * local.x + box.axes[1] * local.y + box.axes[2] * local.z;
}

// Each component of q is how far p lies beyond the faces of one axis, negative when within them.
// For half extents (1, 1, 1), local point (4, 5, 0) gives q = (3, 4, -1) and distance 5; local
// (0.5, 0, 0) gives q = (-0.5, -1, -1) and -0.5, the depth below the nearest face.
float box_signed_distance(const Shape& box, Vec3 p) {
    Vec3 q = abs(to_box_local(box, p)) - box.half_extents;
    Vec3 outside(std::max(q.x, 0.0f), std::max(q.y, 0.0f), std::max(q.z, 0.0f));
    float inside = std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
    return outside.length() + inside;
}

float closest_on_segment(Vec3 a, Vec3 b, Vec3 p) {
    Vec3 ab = b - a;
    float len2 = ab.length_squared();
    // A segment of almost no length counts as its start point, which also avoids a division by
    // zero.
    if (len2 <= 1e-12f)
        return 0;
    return std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f);
}

// Solves for the nearest points of the two infinite lines, then clamps. Whenever t has to be
// clamped, s is worked out again for that end, since the old s belonged to another point. With p1
// = (0, 0, 0), q1 = (4, 0, 0), p2 = (1, 1, 0), q2 = (3, 3, 0), s starts at 0 and t at -0.5; t
// becomes 0 and s becomes 4 / 16 = 0.25, the point (1, 0, 0) right below p2.
void closest_between_segments(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, float& s, float& t) {
    const Vec3 d1 = q1 - p1;
    const Vec3 d2 = q2 - p2;
    const Vec3 r = p1 - p2;
    const float a = d1.length_squared();
    const float e = d2.length_squared();
    const float f = dot(d2, r);
    constexpr float kTiny = 1e-12f;
    if (a <= kTiny && e <= kTiny) {
        s = t = 0;
        return;
    }
    if (a <= kTiny) {
        s = 0;
        t = std::clamp(f / e, 0.0f, 1.0f);
        return;
    }
    const float c = dot(d1, r);
    if (e <= kTiny) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
        return;
    }
    const float b = dot(d1, d2);
    const float denom = a * e - b * b;
    // Parallel segments: any s works; take the start and let t follow.
    s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
    t = (b * s + f) / e;
    if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
    } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
    }
}

Vec3 closest_point(const Shape& s, Vec3 p) {
    switch (s.kind) {
        case ShapeKind::Sphere:
        case ShapeKind::Capsule: {
            Vec3 core = s.center;
            if (s.kind == ShapeKind::Capsule) {
                Vec3 a = s.segment_start();
                core = a + (s.segment_end() - a) * closest_on_segment(a, s.segment_end(), p);
            }
            Vec3 d = p - core;
            float len = d.length();
            if (len <= s.radius)
                return p;
            return core + d * (s.radius / len);
        }
        case ShapeKind::Box: {
            Vec3 local = to_box_local(s, p);
            Vec3 h = s.half_extents;
            Vec3 clamped(std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y),
                         std::clamp(local.z, -h.z, h.z));
            // Returning p itself spares an inside point the rounding of a trip to box axes and
            // back.
            if (clamped == local)
                return p;
            return from_box_local(s, clamped);
        }
    }
    return p;
}

float distance(const Shape& s, Vec3 p) {
    switch (s.kind) {
        case ShapeKind::Sphere:
            return std::max((p - s.center).length() - s.radius, 0.0f);
        case ShapeKind::Capsule: {
            Vec3 a = s.segment_start();
            Vec3 b = s.segment_end();
            Vec3 core = a + (b - a) * closest_on_segment(a, b, p);
            return std::max((p - core).length() - s.radius, 0.0f);
        }
        case ShapeKind::Box: {
            Vec3 q = abs(to_box_local(s, p)) - s.half_extents;
            return Vec3(std::max(q.x, 0.0f), std::max(q.y, 0.0f), std::max(q.z, 0.0f)).length();
        }
    }
    return 0;
}

}  // namespace vexo::physics
