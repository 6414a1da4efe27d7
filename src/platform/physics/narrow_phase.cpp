#include "platform/physics/narrow_phase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vexo::physics {

namespace {

constexpr float kTinyLength = 1e-6f;

float component(Vec3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
void set_component(Vec3& v, int i, float value) {
    (i == 0 ? v.x : (i == 1 ? v.y : v.z)) = value;
}

bool is_rounded(const Shape& s) {
    return s.kind != ShapeKind::Box;
}

// Two spheres at the cores' nearest points.
bool round_round(Vec3 pa, float ra, Vec3 pb, float rb, Manifold& out) {
    Vec3 d = pb - pa;
    float reach = ra + rb;
    float dist2 = d.length_squared();
    if (dist2 > reach * reach)
        return false;
    float dist = std::sqrt(dist2);
    // Cores on top of each other have no preferred direction; up keeps bodies stacking.
    out.normal = dist > kTinyLength ? d / dist : Vec3::up();
    out.depth = reach - dist;
    out.point = pa + out.normal * (ra - out.depth * 0.5f);
    return true;
}

// A sphere (core point and radius) against a box; the normal points from the box to
// the sphere.
bool sphere_box(Vec3 c, float r, const Shape& box, Manifold& out) {
    Vec3 local = to_box_local(box, c);
    Vec3 h = box.half_extents;
    Vec3 q(std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y),
           std::clamp(local.z, -h.z, h.z));
    Vec3 n_local;
    Vec3 surface = q;
    if (!(q == local)) {
        Vec3 d = local - q;
        float dist2 = d.length_squared();
        if (dist2 > r * r)
            return false;
        float dist = std::sqrt(dist2);
        if (dist > kTinyLength) {
            n_local = d / dist;
            out.depth = r - dist;
        } else {
            // On the surface exactly: push out through the face the point lies on.
            int axis = 0;
            for (int i = 1; i < 3; ++i)
                if (std::fabs(component(local, i)) - component(h, i) >
                    std::fabs(component(local, axis)) - component(h, axis))
                    axis = i;
            set_component(n_local, axis, component(local, axis) < 0 ? -1.0f : 1.0f);
            out.depth = r;
        }
    } else {
        // Centre inside: leave through the nearest face.
        int axis = 0;
        float best = component(h, 0) - std::fabs(local.x);
        for (int i = 1; i < 3; ++i) {
            float gap = component(h, i) - std::fabs(component(local, i));
            if (gap < best) {
                best = gap;
                axis = i;
            }
        }
        float sign = component(local, axis) < 0 ? -1.0f : 1.0f;
        set_component(n_local, axis, sign);
        set_component(surface, axis, sign * component(h, axis));
        out.depth = r + best;
    }
    out.normal = box.axes[0] * n_local.x + box.axes[1] * n_local.y + box.axes[2] * n_local.z;
    Vec3 surface_world = from_box_local(box, surface);
    Vec3 deepest = c - out.normal * r;
    out.point = (surface_world + deepest) * 0.5f;
    return true;
}

// The point of segment a..b with the least signed distance to the box. The signed
// distance is convex along the segment, so a golden-section search finds it.
Vec3 segment_point_nearest_box(Vec3 a, Vec3 b, const Shape& box) {
    constexpr float kInvPhi = 0.6180339887f;
    float lo = 0, hi = 1;
    float x1 = hi - kInvPhi * (hi - lo);
    float x2 = lo + kInvPhi * (hi - lo);
    Vec3 ab = b - a;
    float f1 = box_signed_distance(box, a + ab * x1);
    float f2 = box_signed_distance(box, a + ab * x2);
    for (int i = 0; i < 40 && hi - lo > 1e-6f; ++i) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kInvPhi * (hi - lo);
            f1 = box_signed_distance(box, a + ab * x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kInvPhi * (hi - lo);
            f2 = box_signed_distance(box, a + ab * x2);
        }
    }
    float t = (lo + hi) * 0.5f;
    // The ends are not sampled by the search itself; a minimum there is common (a capsule
    // standing on a box).
    float best = box_signed_distance(box, a + ab * t);
    if (box_signed_distance(box, a) < best) {
        t = 0;
        best = box_signed_distance(box, a);
    }
    if (box_signed_distance(box, b) < best)
        t = 1;
    return a + ab * t;
}

bool round_box(const Shape& round, const Shape& box, Manifold& out) {
    Vec3 core = round.center;
    if (round.kind == ShapeKind::Capsule)
        core = segment_point_nearest_box(round.segment_start(), round.segment_end(), box);
    if (!sphere_box(core, round.radius, box, out))
        return false;
    out.normal = -out.normal;  // from the rounded shape to the box
    return true;
}

// Centre of the overlap of `other`'s bounds, taken in `frame`'s axes, with `frame`.
Vec3 overlap_centre_in_frame(const Shape& frame, const Shape& other) {
    Vec3 c = to_box_local(frame, other.center);
    Vec3 e;
    for (int i = 0; i < 3; ++i) {
        float extent = 0;
        for (int j = 0; j < 3; ++j)
            extent +=
                std::fabs(dot(frame.axes[i], other.axes[j])) * component(other.half_extents, j);
        set_component(e, i, extent);
    }
    Vec3 mid;
    for (int i = 0; i < 3; ++i) {
        float lo = std::max(component(c, i) - component(e, i), -component(frame.half_extents, i));
        float hi = std::min(component(c, i) + component(e, i), component(frame.half_extents, i));
        set_component(mid, i, (lo + hi) * 0.5f);
    }
    return from_box_local(frame, mid);
}

bool box_box(const Shape& a, const Shape& b, Manifold& out) {
    const Vec3 t = b.center - a.center;
    float best_score = std::numeric_limits<float>::max();
    float best_depth = 0;
    Vec3 best_axis = Vec3::up();
    // Returns false when `axis` separates the boxes.
    auto test = [&](Vec3 axis, bool edge_pair) {
        float len2 = axis.length_squared();
        if (len2 < 1e-10f)
            return true;  // parallel edges give no axis
        axis = axis / std::sqrt(len2);
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += component(a.half_extents, i) * std::fabs(dot(a.axes[i], axis));
            rb += component(b.half_extents, i) * std::fabs(dot(b.axes[i], axis));
        }
        float centre_gap = dot(t, axis);
        float overlap = ra + rb - std::fabs(centre_gap);
        if (overlap < 0)
            return false;
        // Face axes win near-ties: they give steady normals for resting boxes.
        float score = edge_pair ? overlap * 1.05f + 1e-3f : overlap;
        if (score < best_score) {
            best_score = score;
            best_depth = overlap;
            best_axis = centre_gap < 0 ? -axis : axis;
        }
        return true;
    };
    for (int i = 0; i < 3; ++i)
        if (!test(a.axes[i], false))
            return false;
    for (int i = 0; i < 3; ++i)
        if (!test(b.axes[i], false))
            return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!test(cross(a.axes[i], b.axes[j]), true))
                return false;
    out.normal = best_axis;
    out.depth = best_depth;
    // Each frame's estimate is loose when the other box is turned; projecting back and
    // forth between the two boxes draws the point into their overlap.
    Vec3 p = (overlap_centre_in_frame(a, b) + overlap_centre_in_frame(b, a)) * 0.5f;
    for (int i = 0; i < 4; ++i)
        p = closest_point(b, closest_point(a, p));
    out.point = p;
    return true;
}

}  // namespace

bool collide(const Shape& a, const Shape& b, Manifold& out) {
    if (is_rounded(a) && is_rounded(b)) {
        Vec3 pa = a.center;
        Vec3 pb = b.center;
        if (a.kind == ShapeKind::Capsule && b.kind == ShapeKind::Capsule) {
            float s, t;
            closest_between_segments(a.segment_start(), a.segment_end(), b.segment_start(),
                                     b.segment_end(), s, t);
            pa = a.segment_start() + a.half_segment * (2 * s);
            pb = b.segment_start() + b.half_segment * (2 * t);
        } else if (a.kind == ShapeKind::Capsule) {
            pa = a.segment_start() +
                 a.half_segment * (2 * closest_on_segment(a.segment_start(), a.segment_end(), pb));
        } else if (b.kind == ShapeKind::Capsule) {
            pb = b.segment_start() +
                 b.half_segment * (2 * closest_on_segment(b.segment_start(), b.segment_end(), pa));
        }
        return round_round(pa, a.radius, pb, b.radius, out);
    }
    if (is_rounded(a))
        return round_box(a, b, out);
    if (is_rounded(b)) {
        if (!round_box(b, a, out))
            return false;
        out.normal = -out.normal;
        return true;
    }
    return box_box(a, b, out);
}

}  // namespace vexo::physics
