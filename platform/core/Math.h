#pragma once
// Vector, quaternion and colour types of the engine, and the Euler convention of the authored scenes:
// Y is up, Z is forward, X is right (left-handed); Euler angles in degrees applied Z, then X, then Y.
// glm's configuration (left-handed, depth 0..1, experimental extensions) is set for every target by the
// build (platform's compile definitions), never here, so no file can see glm configured differently.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// RGBA colour, each channel 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
};

/// Linear blend of two colours per channel, t unclamped.
Color lerp(const Color& a, const Color& b, float t);

/// Rotation from Euler angles in degrees (applied Z, then X, then Y).
Quat quatFromEuler(const Vec3& degrees);
/// Euler angles in degrees of a rotation, each read back in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
/// Rotation of `degrees` about `axis` (need not be normalised; a zero axis gives identity).
Quat quatAngleAxis(float degrees, const Vec3& axis);
/// Wraps an angle in degrees into [0, 360).
float wrapDegrees(float degrees);

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};

}  // namespace platform
