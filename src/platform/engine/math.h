#pragma once
// Vectors and rotations for transforms, shared by the engine and the game.

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace scopeline {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

// A rotation from Euler angles in degrees, applied about z, then x, then y, as designers enter
// them.
Quat EulerDegrees(Vec3 degrees);
// The angle in degrees (0-180) between two vectors; 0 when either is zero.
float AngleDegrees(Vec3 a, Vec3 b);

}  // namespace scopeline
