#pragma once

#include <cmath>
#include <cstdint>

#include "platform/engine/math.h"

namespace vexo::physics {

// An axis-aligned box in world space.
struct Aabb {
    Vec3 min;
    Vec3 max;

    bool overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
};

enum class ShapeKind : uint8_t { Sphere, Capsule, Box };

// A collider's shape placed in the world. Spheres and capsules are "rounded" shapes: a
// core (a point, or a segment between the two cap centres) grown by a radius.
struct Shape {
    ShapeKind kind = ShapeKind::Sphere;
    Vec3 center;
    float radius = 0;   // sphere, capsule
    Vec3 half_segment;  // capsule: from the centre to one cap centre
    Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};  // box: unit axes
    Vec3 half_extents;                                            // box

    static Shape sphere(Vec3 center, float radius);
    static Shape capsule(Vec3 center, Vec3 half_segment, float radius);
    static Shape box(Vec3 center, Quat rotation, Vec3 half_extents);
    // The same, made in place: every field is set, as in a new shape.
    void set_sphere(Vec3 center, float radius);
    void set_capsule(Vec3 center, Vec3 half_segment, float radius);
    void set_box(Vec3 center, Quat rotation, Vec3 half_extents);

    Vec3 segment_start() const { return center - half_segment; }
    Vec3 segment_end() const { return center + half_segment; }
    // Radius of a sphere around `center` that holds the whole shape.
    float bounding_radius() const;
};

// Placing and bounding a shape is done for every moving collider at every step: inline.
inline void Shape::set_capsule(Vec3 c, Vec3 half, float r) {
    kind = ShapeKind::Capsule;
    center = c;
    radius = r;
    half_segment = half;
    axes[0] = Vec3::right();
    axes[1] = Vec3::up();
    axes[2] = Vec3::forward();
    half_extents = {};
}

inline void Shape::set_sphere(Vec3 c, float r) {
    set_capsule(c, {}, r);  // the fields a sphere leaves unset as a capsule of no length
    kind = ShapeKind::Sphere;
}

inline void Shape::set_box(Vec3 c, Quat rotation, Vec3 half) {
    kind = ShapeKind::Box;
    center = c;
    radius = 0;
    half_segment = {};
    axes[0] = rotation * Vec3::right();
    axes[1] = rotation * Vec3::up();
    axes[2] = rotation * Vec3::forward();
    half_extents = half;
}

inline Shape Shape::sphere(Vec3 center, float radius) {
    Shape s;
    s.set_sphere(center, radius);
    return s;
}

inline Shape Shape::capsule(Vec3 center, Vec3 half_segment, float radius) {
    Shape s;
    s.set_capsule(center, half_segment, radius);
    return s;
}

inline Shape Shape::box(Vec3 center, Quat rotation, Vec3 half_extents) {
    Shape s;
    s.set_box(center, rotation, half_extents);
    return s;
}

inline Aabb bounds(const Shape& s) {
    const auto abs = [](Vec3 v) { return Vec3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); };
    switch (s.kind) {
        case ShapeKind::Sphere: {
            Vec3 r(s.radius, s.radius, s.radius);
            return {s.center - r, s.center + r};
        }
        case ShapeKind::Capsule: {
            Vec3 r(s.radius, s.radius, s.radius);
            Vec3 h = abs(s.half_segment);
            return {s.center - h - r, s.center + h + r};
        }
        case ShapeKind::Box: {
            Vec3 e = abs(s.axes[0]) * s.half_extents.x + abs(s.axes[1]) * s.half_extents.y +
                     abs(s.axes[2]) * s.half_extents.z;
            return {s.center - e, s.center + e};
        }
    }
    return {};
}

inline bool is_finite(const Aabb& b) {
    // x * 0 is 0 for a finite x and NaN for an infinite or NaN one: one comparison for all.
    const float zeros = (b.min.x * 0.0f + b.min.y * 0.0f + b.min.z * 0.0f) +
                        (b.max.x * 0.0f + b.max.y * 0.0f + b.max.z * 0.0f);
    return zeros == 0.0f;
}

// The point of the shape nearest to `p`; `p` itself when it lies inside.
Vec3 closest_point(const Shape& shape, Vec3 p);
// 0 inside the shape.
float distance(const Shape& shape, Vec3 p);

// ---- Small helpers shared by the contact and query code ----

// Parameter in [0, 1] of the point of segment a..b nearest to p.
float closest_on_segment(Vec3 a, Vec3 b, Vec3 p);
// Parameters s, t in [0, 1] of the nearest points of segments p1..q1 and p2..q2.
void closest_between_segments(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, float& s, float& t);
// Box-local coordinates of a world point.
Vec3 to_box_local(const Shape& box, Vec3 world);
Vec3 from_box_local(const Shape& box, Vec3 local);
// Negative inside the box (minus the depth below the nearest face).
float box_signed_distance(const Shape& box, Vec3 p);

}  // namespace vexo::physics
