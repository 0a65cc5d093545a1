/*
 * Converts between Euler angles and quaternions, and provides interpolation, wrapping and stepping
 * helpers for scalars, vectors and rotations. Angles are in degrees at the interface and become
 * radians only around the trigonometric calls. ToEuler inverts the exact product order that
 * FromEuler builds, so the two must change together.
 */
#include "platform/engine/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

// The axis may have any length except zero, which cannot be normalized.
Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * DEG2RAD, glm::normalize(axis));
}

Quaternion FromEuler(float x, float y, float z) {
    // The rightmost factor acts first: roll about z, then x, then y.
    return AngleAxis(y, UP) * AngleAxis(x, RIGHT) * AngleAxis(z, FORWARD);
}
Quaternion FromEuler(const Vector3& d) { return FromEuler(d.x, d.y, d.z); }

// fmod keeps the sign, so -90 becomes 270. Values within about 0.0001 of 360 snap to 0, so
// rounding noise around zero does not read as a full turn.
static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}

Vector3 ToEuler(const Quaternion& qIn) {
    // R = Ry * Rx * Rz. With m = R (column-major glm), m[col][row]:
    // m[2][1] = -sin(x); m[2][0] = sin(y)cos(x); m[2][2] = cos(y)cos(x);
    // m[0][1] = cos(x)sin(z); m[1][1] = cos(x)cos(z).
    Quaternion q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold roll into yaw.
        z = 0.0f;
        // Here cos(x) is almost zero, so yaw and roll turn about the same axis and only their
        // combination is known. Euler (90, 30, 10) reads back as about (90, 20, 0), the same
        // rotation.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(x * RAD2DEG), Wrap360(y * RAD2DEG), Wrap360(z * RAD2DEG)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Normalized(forward);
    if (Magnitude(f) < 1e-6f) return Identity();
    Vector3 r = glm::cross(up, f);
    // When looking straight up or down along the up vector, the cross product vanishes; this
    // substitute gives +x as the right axis in both cases.
    if (Magnitude(r) < 1e-6f) r = glm::cross(Vector3(0, 0, -1) * (f.y > 0 ? 1.0f : -1.0f), f);
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the absolute value picks the shorter arc. Nearly equal
    // inputs return exactly 0, which RotateTowards tests before dividing.
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * RAD2DEG;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // For rotations 90 degrees apart and a step of 30, t is 1/3; the cap at 1 prevents overshoot.
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Clamp(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
float MoveTowards(float c, float t, float d) {
    if (std::abs(t - c) <= d) return t;
    return c + (t > c ? d : -d);
}
// floor makes negative input wrap upwards: Repeat(-30, 360) is 330.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
float DeltaAngle(float current, float target) {
    // From 350 to 10 the raw difference -340 wraps to 20; from 10 to 350 it wraps to 340 and
    // becomes -20. Exactly 180 stays positive.
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
bool Approximately(float a, float b) {
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f);
}
float Magnitude(const Vector3& v) { return glm::length(v); }
float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
Vector3 Normalized(const Vector3& v) {
    float l = glm::length(v);
    // Very short vectors become zero instead of being divided, and LookRotation relies on that to
    // detect a missing direction.
    return l > 1e-5f ? v / l : Vector3(0);
}
Vector3 MoveTowards(const Vector3& c, const Vector3& t, float maxDistance) {
    Vector3 d = t - c;
    float l = glm::length(d);
    if (l <= maxDistance || l == 0.0f) return t;
    return c + d / l * maxDistance;
}

}  // namespace engine::math
