/*
 * Builds rotations from Euler angles and measures the angle between vectors.
 */
#include "platform/engine/math.h"

#include <algorithm>
#include <cmath>

namespace scopeline {

Quat EulerDegrees(Vec3 degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
  // The rightmost factor turns a vector first.
  return qy * qx * qz;
}

float AngleDegrees(Vec3 a, Vec3 b) {
  const float len = glm::length(a) * glm::length(b);
  if (len <= 0.0f) return 0.0f;
  // Rounding can push the quotient just past 1, where acos gives not-a-number.
  const float c = std::clamp(glm::dot(a, b) / len, -1.0f, 1.0f);
  return glm::degrees(std::acos(c));
}

}  // namespace scopeline
