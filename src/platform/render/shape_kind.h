#pragma once

#include "platform/render/render_enum.h"

namespace vexo {

// The primitive a renderer (or a part of a model) is drawn as, centred on its origin: a
// box of side 1, a sphere of diameter 1, an upright cylinder 1 high and 1 across, an
// upright capsule 2 high and 1 across (as a standing character's collider is), a flat
// square plane 1 by 1 facing up.
enum class ShapeKind { Box, Sphere, Capsule, Cylinder, Plane };

template <>
struct RenderEnum<ShapeKind> {
    static constexpr const char* kind = "shape";
    static constexpr std::array<std::pair<ShapeKind, const char*>, 5> names{{
        {ShapeKind::Box, "box"},
        {ShapeKind::Sphere, "sphere"},
        {ShapeKind::Capsule, "capsule"},
        {ShapeKind::Cylinder, "cylinder"},
        {ShapeKind::Plane, "plane"},
    }};
};

template <>
struct ValueTraits<ShapeKind> : RenderEnumTraits<ShapeKind> {};

constexpr int kShapeKindCount = 5;

}  // namespace vexo
