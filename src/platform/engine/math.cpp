/*
 * Turns angles, axes and facing directions into unit quaternions, and back into degrees. Euler
 * angles are built by multiplying three axis turns and read back by inverting that product, so
 * both must keep the same order.
 */
#include "platform/engine/math.h"

#include <algorithm>
#include <numbers>

namespace vexo {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float wrap_degrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0)
        wrapped += 360.0f;
    // A tiny negative such as -1e-6 rounds up to 360 when 360 is added, so values this close
    // become 0 to keep the range half-open.
    if (wrapped >= 360.0f - 1e-4f)
        wrapped = 0;
    return wrapped;
}
}  // namespace

Quat Quat::axis_angle(Vec3 axis, float degrees) {
    Vec3 n = axis.normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(float x_degrees, float y_degrees, float z_degrees) {
    Quat yaw = axis_angle(Vec3::up(), y_degrees);
    Quat pitch = axis_angle(Vec3::right(), x_degrees);
    Quat roll = axis_angle(Vec3::forward(), z_degrees);
    return (yaw * pitch * roll).normalized();
}

Quat Quat::look_rotation_tilted(Vec3 f, Vec3 up) {
    Vec3 r = cross(up, f).normalized();
    // Here f is parallel to up, so the cross product gave no right axis.
    if (r.length_squared() < 1e-12f)
        r = cross(Vec3::forward(), f).normalized();
    if (r.length_squared() < 1e-12f)
        r = Vec3::right();
    Vec3 u = cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times a component that is not near zero. Straight up with the
    // default up has trace -1, where the first would divide by zero; the last gives (0, 0.707,
    // 0.707, 0).
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Vec3 Quat::euler_degrees() const {
    // Inverse of q = yaw(y) * pitch(x) * roll(z).
    float sin_pitch = std::clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
    float pitch, yaw, roll;
    // Past about 89.2 degrees yaw and roll turn about the same axis, so yaw takes the whole turn.
    // Elsewhere asin stays within 90: euler(100, 0, 0) reads back as (80, 180, 180).
    if (std::fabs(sin_pitch) > 0.9999f) {
        pitch = std::copysign(90.0f, sin_pitch);
        yaw = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRadToDeg;
        roll = 0;
    } else {
        pitch = std::asin(sin_pitch) * kRadToDeg;
        yaw = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRadToDeg;
        roll = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRadToDeg;
    }
    return {wrap_degrees(pitch), wrap_degrees(yaw), wrap_degrees(roll)};
}

bool same_rotation(Quat a, Quat b, float tolerance) {
    // For unit inputs this is the cosine of half the angle between them, so 1e-4 allows about 1.6
    // degrees.
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return std::fabs(std::fabs(d) - 1.0f) <= tolerance;
}

}  // namespace vexo
