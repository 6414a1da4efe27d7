#include "platform/window/world/primitive_meshes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/math.h"

namespace vexo::window::world {
namespace {

struct Bounds {
    ShapeKind shape;
    Vec3 half_extent;  // the mesh reaches exactly this far on each axis
};

const Bounds kShapes[] = {
    {ShapeKind::Box, {0.5f, 0.5f, 0.5f}},     {ShapeKind::Sphere, {0.5f, 0.5f, 0.5f}},
    {ShapeKind::Capsule, {0.5f, 1.0f, 0.5f}}, {ShapeKind::Cylinder, {0.5f, 0.5f, 0.5f}},
    {ShapeKind::Plane, {0.5f, 0.0f, 0.5f}},
};

class PrimitiveMeshTest : public ::testing::TestWithParam<Bounds> {};

Vec3 vertex(const MeshData& mesh, uint32_t i, int at) {
    const float* v = &mesh.vertices[size_t(i) * 6 + size_t(at)];
    return {v[0], v[1], v[2]};
}

TEST_P(PrimitiveMeshTest, FillsItsExtentWithUnitNormalsAndValidTriangles) {
    const MeshData mesh = make_primitive_mesh(GetParam().shape);
    ASSERT_GT(mesh.indices.size(), 0u);
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    Vec3 reach;
    for (uint32_t i = 0; i < mesh.vertex_count(); ++i) {
        Vec3 p = vertex(mesh, i, 0);
        reach = {std::max(reach.x, std::fabs(p.x)), std::max(reach.y, std::fabs(p.y)),
                 std::max(reach.z, std::fabs(p.z))};
        EXPECT_NEAR(vertex(mesh, i, 3).length(), 1.0f, 1e-4f) << "vertex " << i;
    }
    const Vec3 want = GetParam().half_extent;
    EXPECT_NEAR(reach.x, want.x, 1e-4f);
    EXPECT_NEAR(reach.y, want.y, 1e-4f);
    EXPECT_NEAR(reach.z, want.z, 1e-4f);
    for (uint32_t index : mesh.indices)
        ASSERT_LT(index, mesh.vertex_count());
}

// Back faces are culled, so a triangle wound the wrong way is a hole in the shape: the
// cross product of every triangle's edges must point out, along its normals.
TEST_P(PrimitiveMeshTest, EveryTriangleWindsTheSameWayAroundItsNormal) {
    const MeshData mesh = make_primitive_mesh(GetParam().shape);
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        Vec3 face =
            cross(vertex(mesh, b, 0) - vertex(mesh, a, 0), vertex(mesh, c, 0) - vertex(mesh, a, 0));
        if (face.length() < 1e-7f)
            continue;  // the slivers at a sphere's poles have no direction
        Vec3 normal = vertex(mesh, a, 3) + vertex(mesh, b, 3) + vertex(mesh, c, 3);
        EXPECT_GT(dot(face, normal), 0) << "triangle " << t / 3;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMeshTest, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Bounds>& info) {
                             return std::string(render_enum_name(info.param.shape));
                         });

}  // namespace
}  // namespace vexo::window::world
