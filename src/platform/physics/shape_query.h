#pragma once

#include <optional>

#include "platform/physics/shape.h"

namespace vexo::physics {

// How far a sphere of `radius` travels from `origin` along the unit `direction` before
// it touches `shape`: 0 when it starts touching, nothing when it stays clear over the
// whole `length`. A radius of 0 makes it a ray.
//
// The distance from a convex shape to a point moving along a line is a convex function
// of the travelled distance, so the search first finds its minimum (golden section)
// and then the first distance at which it drops to `radius` (bisection); the result is
// exact up to float precision, for every kind of shape alike.
std::optional<float> sweep_sphere(const Shape& shape, Vec3 origin, Vec3 direction, float length,
                                  float radius);

// True when the segment origin..origin+direction*length passes within `reach` of the
// shape's bounding sphere: a cheap test before the exact one.
bool may_reach(const Shape& shape, Vec3 origin, Vec3 direction, float length, float reach);

}  // namespace vexo::physics
