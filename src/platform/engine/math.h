#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace vexo {

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec3&) const = default;

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float length_squared() const { return x * x + y * y + z * z; }
    Vec3 normalized() const {
        float l = length();
        return l > 1e-6f ? *this / l : Vec3{};
    }
};

constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
constexpr float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float distance(Vec3 a, Vec3 b) {
    return (a - b).length();
}
// The same bits in every coordinate. Unlike ==, +0 and -0 differ and a NaN matches
// itself: what a cache of a function's results needs as its key.
inline bool same_bits(Vec3 a, Vec3 b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

// Every coordinate +0 or -0, as v == Vec3{} has it (a NaN is not zero), in a few integer
// operations instead of three compares of floats.
inline bool is_zero(Vec3 v) {
    const uint32_t bits =
        std::bit_cast<uint32_t>(v.x) | std::bit_cast<uint32_t>(v.y) | std::bit_cast<uint32_t>(v.z);
    return bits << 1 == 0;  // the signs shifted out
}

// Unit quaternion. Euler angles are in degrees and, as in most game engines, applied
// roll (z) first, then pitch (x), then yaw (y): q = yaw * pitch * roll.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat identity() { return {}; }
    static Quat axis_angle(Vec3 axis, float degrees);
    static Quat euler(float x_degrees, float y_degrees, float z_degrees);
    static Quat euler(Vec3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }
    // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
    // Inline for the turns about the vertical that robots and cars make every frame.
    static Quat look_rotation(Vec3 forward, Vec3 up = Vec3::up()) {
        // Callers mostly pass a direction already of unit length: no second square root then.
        const Vec3 f =
            std::fabs(forward.length_squared() - 1.0f) < 1e-6f ? forward : forward.normalized();
        if (f.length_squared() < 1e-12f)
            return identity();
        if (f.y == 0 && up == Vec3::up()) {
            // A turn about the vertical alone: the rotation half-way between +z and f,
            // with no matrix to convert.
            const float w = 1.0f + f.z;
            if (w > 1e-6f)
                return Quat{0, f.x, 0, w}.normalized();
            return {0, 1, 0, 0};
        }
        return look_rotation_tilted(f, up);
    }

    Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
    Quat conjugate() const { return {-x, -y, -z, w}; }
    // Of unit length within float rounding: normalized() gives such a rotation as it is.
    bool is_unit() const { return std::fabs(x * x + y * y + z * z + w * w - 1.0f) < 1e-6f; }
    // A rotation already of unit length (within float rounding) comes back as it is: poses
    // are normalised at every write, and the square root would change nothing.
    Quat normalized() const {
        if (is_unit())
            return *this;
        const float length_squared = x * x + y * y + z * z + w * w;
        const float l = std::sqrt(length_squared);
        if (l < 1e-12f)
            return identity();
        const float inverse = 1.0f / l;
        return {x * inverse, y * inverse, z * inverse, w * inverse};
    }
    Vec3 euler_degrees() const;  // angles in [0, 360)

    bool operator==(const Quat&) const = default;

  private:
    // look_rotation for a unit forward with some height, or another up than +y.
    static Quat look_rotation_tilted(Vec3 f, Vec3 up);
};

// True when the two rotations turn every vector the same way (q and -q are equal rotations).
bool same_rotation(Quat a, Quat b, float tolerance = 1e-4f);

}  // namespace vexo
