#pragma once
#define GLM_FORCE_RADIANS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

// World axes: X right, Y up, Z forward. Angles in the API are degrees.
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

namespace math {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;

inline const Vector3 RIGHT{1, 0, 0};
inline const Vector3 UP{0, 1, 0};
inline const Vector3 FORWARD{0, 0, 1};

inline Quaternion Identity() { return Quaternion(1, 0, 0, 0); }

// Euler angles in degrees: x pitch (about X), y yaw (about Y), z roll (about Z).
// The rotation applies roll first, then pitch, then yaw: q = yaw * pitch * roll.
// FromEuler(ToEuler(q)) gives q back (up to sign); ToEuler returns each angle in [0, 360).
Quaternion FromEuler(const Vector3& degrees);
Quaternion FromEuler(float x, float y, float z);
Vector3 ToEuler(const Quaternion& q);

Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = UP);
float Angle(const Quaternion& a, const Quaternion& b);  // degrees
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
float DeltaAngle(float current, float target);  // degrees, in (-180, 180]
float Repeat(float t, float length);
bool Approximately(float a, float b);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
float Distance(const Vector3& a, const Vector3& b);
float Magnitude(const Vector3& v);
Vector3 Normalized(const Vector3& v);  // zero for a zero vector
}  // namespace math

}  // namespace engine
