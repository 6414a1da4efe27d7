#pragma once

#include "platform/physics/shape.h"

namespace vexo::physics {

// How two touching shapes meet: `normal` is the unit direction from the first shape to
// the second (the way the second must move to separate), `depth` how far they overlap
// along it (0 when they just touch), `point` a world point of the overlap.
struct Manifold {
    Vec3 normal = Vec3::up();
    float depth = 0;
    Vec3 point;
};

// True when the shapes touch or overlap; fills `out` then.
//
// Rounded shapes (spheres, capsules) are exact: their cores' nearest points. A capsule
// against a box takes the point of its segment deepest in (or nearest to) the box by a
// one-dimensional search, which is exact up to float precision because the signed
// distance to a box is convex along a segment. Box against box is a separating-axis
// test over the 15 candidate axes, which gives the exact overlap depth and normal; its
// contact point is only a point inside the overlap, not the centre of the contact patch.
bool collide(const Shape& a, const Shape& b, Manifold& out);

}  // namespace vexo::physics
