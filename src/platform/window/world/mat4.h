#pragma once

#include <array>
#include <cmath>

#include "platform/engine/math.h"

namespace vexo::window::world {

// A 4x4 float matrix, column-major as GL takes it: m[column * 4 + row].
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    float& at(int row, int column) { return m[size_t(column) * 4 + size_t(row)]; }
    float at(int row, int column) const { return m[size_t(column) * 4 + size_t(row)]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += at(row, k) * o.at(k, c);
                r.at(row, c) = sum;
            }
        return r;
    }
    Vec3 transform_point(Vec3 p) const {
        float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
        float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
        float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
        float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        return w != 0 && w != 1 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
    }
};

inline Mat4 translation(Vec3 t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

inline Mat4 scaling(Vec3 s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

inline Mat4 rotation(Quat q) {
    Vec3 x = q * Vec3::right(), y = q * Vec3::up(), z = q * Vec3::forward();
    Mat4 r;
    r.at(0, 0) = x.x, r.at(1, 0) = x.y, r.at(2, 0) = x.z;
    r.at(0, 1) = y.x, r.at(1, 1) = y.y, r.at(2, 1) = y.z;
    r.at(0, 2) = z.x, r.at(1, 2) = z.y, r.at(2, 2) = z.z;
    return r;
}

// Position, then rotation, then scale: the pose of a scene object.
inline Mat4 pose_matrix(Vec3 position, Quat q, Vec3 scale) {
    return translation(position) * rotation(q) * scaling(scale);
}

// The scene's axes are x right, y up, z forward; GL's eye looks down -z. The view turns a
// world point into the camera's axes and mirrors z.
inline Mat4 view_matrix(Vec3 eye, Quat camera_rotation) {
    Mat4 mirror = scaling({1, 1, -1});
    return mirror * rotation(camera_rotation.conjugate()) * translation(-eye);
}

inline Mat4 perspective(float vertical_fov_degrees, float aspect, float near_plane,
                        float far_plane) {
    float f = 1.0f / std::tan(vertical_fov_degrees * 3.14159265f / 360.0f);
    Mat4 r;
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (far_plane + near_plane) / (near_plane - far_plane);
    r.at(2, 3) = 2 * far_plane * near_plane / (near_plane - far_plane);
    r.at(3, 2) = -1;
    r.at(3, 3) = 0;
    return r;
}

}  // namespace vexo::window::world
