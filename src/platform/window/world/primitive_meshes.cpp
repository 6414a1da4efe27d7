/*
 * Builds the vertices and indices of the basic shapes. make_primitive_mesh picks the parts of a
 * shape, and each part appends to the same MeshData: it notes the vertex count first and offsets
 * its indices by it, so several parts can share one mesh. Round walls go through add_lathe, which
 * the sphere, cylinder and capsule share. Flat faces get vertices of their own, so their edges
 * stay sharp.
 */
#include "platform/window/world/primitive_meshes.h"

#include <cmath>

#include "platform/engine/math.h"

namespace vexo::window::world {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int kAround = 24;  // segments around a round shape
constexpr int kRings = 12;   // segments from pole to pole of a sphere

void add_vertex(MeshData& mesh, Vec3 p, Vec3 n) {
    // These six floats in this order are one vertex; MeshData::vertex_count() divides by six, and
    // the base indices below rely on that.
    mesh.vertices.insert(mesh.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// A quad a-b-c-d given clockwise as seen from outside.
void add_quad(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
}

void add_box(MeshData& mesh) {
    // Each face: its normal and two axes spanning it, chosen so that the corners below
    // run clockwise seen from outside in left-handed axes.
    struct Face {
        Vec3 normal, u, v;
    };
    // In each entry v x u equals the normal, for example (0, 1, 0) x (0, 0, 1) = (1, 0, 0) for the
    // first; swapping u and v would turn the face inside out.
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        // Each face adds four vertices, 24 for the box, because a corner shared by three faces
        // needs three different normals.
        auto base = uint32_t(mesh.vertex_count());
        Vec3 c = f.normal * 0.5f;
        add_vertex(mesh, c - f.u * 0.5f - f.v * 0.5f, f.normal);
        add_vertex(mesh, c - f.u * 0.5f + f.v * 0.5f, f.normal);
        add_vertex(mesh, c + f.u * 0.5f + f.v * 0.5f, f.normal);
        add_vertex(mesh, c + f.u * 0.5f - f.v * 0.5f, f.normal);
        add_quad(mesh, base, base + 1, base + 2, base + 3);
    }
}

void add_plane(MeshData& mesh) {
    auto base = uint32_t(mesh.vertex_count());
    const Vec3 up{0, 1, 0};
    add_vertex(mesh, {-0.5f, 0, -0.5f}, up);
    add_vertex(mesh, {-0.5f, 0, 0.5f}, up);
    add_vertex(mesh, {0.5f, 0, 0.5f}, up);
    add_vertex(mesh, {0.5f, 0, -0.5f}, up);
    add_quad(mesh, base, base + 1, base + 2, base + 3);
}

// Angles run from +x towards +z: i = 6 of 24 is a quarter turn and gives (0, y, radius). The
// windings of the lathe and the disc depend on this direction.
Vec3 around(int i, float radius, float y) {
    float a = 2 * kPi * float(i) / kAround;
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

// Rows of vertices around the y axis, `rows` of them, each given by its radius, height
// and the normal's vertical part; joined row to row.
template <class RowFn>
void add_lathe(MeshData& mesh, int rows, RowFn row) {
    auto base = uint32_t(mesh.vertex_count());
    for (int r = 0; r < rows; ++r) {
        auto [radius, y, normal_y] = row(r);
        // The clamp keeps a rounding excess in normal_y from giving sqrt a negative argument and
        // the normal a NaN.
        float horizontal = std::sqrt(std::max(0.0f, 1 - normal_y * normal_y));
        // The first column is repeated at i = kAround, so a row has 25 vertices and the last quad
        // can use a + 1 without wrapping.
        for (int i = 0; i <= kAround; ++i) {
            Vec3 dir = around(i, 1, 0);
            add_vertex(mesh, {dir.x * radius, y, dir.z * radius},
                       {dir.x * horizontal, normal_y, dir.z * horizontal});
        }
    }
    const auto stride = uint32_t(kAround + 1);
    for (int r = 0; r + 1 < rows; ++r)
        for (int i = 0; i < kAround; ++i) {
            // The quad goes up first and then along the row, which faces outward only if row(r)
            // delivers its rows from bottom to top.
            uint32_t a = base + uint32_t(r) * stride + uint32_t(i);
            add_quad(mesh, a, a + stride, a + stride + 1, a + 1);
        }
}

void add_disc(MeshData& mesh, float y, bool facing_up) {
    auto centre = uint32_t(mesh.vertex_count());
    Vec3 n{0, facing_up ? 1.0f : -1.0f, 0};
    add_vertex(mesh, {0, y, 0}, n);
    for (int i = 0; i <= kAround; ++i)
        add_vertex(mesh, around(i, 0.5f, y), n);
    for (int i = 0; i < kAround; ++i) {
        uint32_t a = centre + 1 + uint32_t(i);
        // The rim runs from +x to +z, so the upward disc takes it backwards: z x x = +y.
        if (facing_up)
            mesh.indices.insert(mesh.indices.end(), {centre, a + 1, a});
        else
            mesh.indices.insert(mesh.indices.end(), {centre, a, a + 1});
    }
}

struct Row {
    float radius, y, normal_y;
};

// Both ring numbers are inclusive: 0 to 12 gives 13 rows for a full sphere, 0 to 6 the lower half
// up to the equator.
void add_sphere(MeshData& mesh, float radius, float centre_y, int first_ring, int last_ring) {
    add_lathe(mesh, last_ring - first_ring + 1, [&](int r) {
        float polar = kPi * float(first_ring + r) / kRings;  // 0 at the bottom pole
        float ny = -std::cos(polar);
        return Row{radius * std::sin(polar), centre_y + radius * ny, ny};
    });
}

}  // namespace

MeshData make_primitive_mesh(ShapeKind shape) {
    MeshData mesh;
    switch (shape) {
        case ShapeKind::Box:
            add_box(mesh);
            break;
        case ShapeKind::Plane:
            add_plane(mesh);
            break;
        case ShapeKind::Sphere:
            add_sphere(mesh, 0.5f, 0, 0, kRings);
            break;
        case ShapeKind::Cylinder:
            add_lathe(mesh, 2, [](int r) { return Row{0.5f, r == 0 ? -0.5f : 0.5f, 0}; });
            add_disc(mesh, 0.5f, true);
            add_disc(mesh, -0.5f, false);
            break;
        case ShapeKind::Capsule:
            // The half spheres sit at the ends of the wall, so the capsule reaches from y = -1 to
            // y = 1. Their equator rows have the same radius and level normals as the wall's ends,
            // which hides the joints.
            add_sphere(mesh, 0.5f, -0.5f, 0, kRings / 2);
            add_lathe(mesh, 2, [](int r) { return Row{0.5f, r == 0 ? -0.5f : 0.5f, 0}; });
            add_sphere(mesh, 0.5f, 0.5f, kRings / 2, kRings);
            break;
    }
    return mesh;
}

}  // namespace vexo::window::world
