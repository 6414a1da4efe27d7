#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/shape_kind.h"

namespace vexo::window::world {

// A primitive's triangles: interleaved position (x, y, z) and normal (x, y, z) per vertex,
// centred on the origin and sized as ShapeKind describes. The cross product of each
// triangle's edges (b - a) x (c - a) points out of the shape: counter-clockwise seen from
// outside by right-handed reckoning, which is clockwise on the screen in the scene's
// left-handed axes (x right, y up, z forward).
struct MeshData {
    std::vector<float> vertices;
    std::vector<uint32_t> indices;

    size_t vertex_count() const { return vertices.size() / 6; }
};

MeshData make_primitive_mesh(ShapeKind shape);

}  // namespace vexo::window::world
