#include "platform/core/Math.h"

#include <cmath>

namespace platform {

Color lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float wrapDegrees(float degrees) {
  float d = std::fmod(degrees, 360.f);
  if (d < 0) d += 360.f;
  if (d >= 360.f) d -= 360.f;  // fmod of a tiny negative number rounds up to 360
  return d;
}

Quat quatAngleAxis(float degrees, const Vec3& axis) {
  float len = glm::length(axis);
  if (len <= 0.f) return Quat(1, 0, 0, 0);
  return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat quatFromEuler(const Vec3& deg) {
  // Z first, then X, then Y: q = qy * qx * qz.
  Quat qx = glm::angleAxis(glm::radians(deg.x), Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(glm::radians(deg.y), Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(glm::radians(deg.z), Vec3(0, 0, 1));
  return qy * qx * qz;
}

Vec3 eulerFromQuat(const Quat& qin) {
  Quat q = glm::normalize(qin);
  // Rotation matrix of q = Ry * Rx * Rz; m[col][row].
  Mat4 m = glm::mat4_cast(q);
  // Row 1 of Ry * Rx * Rz is (cos x sin z, cos x cos z, -sin x): it gives x by atan2 (asin loses most of
  // its precision near +-90 degrees) and z whenever cos x is not zero.
  const float sx = -m[2][1];
  const float cx = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
  const float x = std::atan2(sx, cx);
  float y, z;
  if (cx > 1e-6f) {
    y = std::atan2(m[2][0], m[2][2]);  // (row0,col2)=sin y cos x ; (row2,col2)=cos y cos x
    z = std::atan2(m[0][1], m[1][1]);  // (row1,col0)=cos x sin z ; (row1,col1)=cos x cos z
  } else {
    // Gimbal lock (x at +-90): only y -+ z is defined; fold it into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

}  // namespace platform
