#include "platform/render/sun_box.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace scopeline::render {
namespace {

// The part of the view that gets shadows, in metres from the eye. Unzoomed, the near ground,
// where a shadow is more than a few pixels; through the scope, the slice it looks along, where
// the soldiers stand.
constexpr float kNearSliceEnd = 140.0f;
constexpr float kScopeSliceStart = 25.0f, kScopeSliceEnd = 320.0f;
// Narrower than this, a view is the scope's.
constexpr float kScopeBelowDegrees = 40.0f;
// The box's side grows in steps of this, so a zoom's last frames do not rescale every texel.
constexpr float kRadiusStep = 4.0f;

glm::mat4 SunView(Vec3 sun) {
  const Vec3 up = std::abs(sun.z) > 0.99f ? Vec3(1.0f, 0.0f, 0.0f) : Vec3(0.0f, 0.0f, 1.0f);
  return glm::lookAt(Vec3(0.0f), sun, up);
}

}  // namespace

SunBox FitSunBox(const WorldView& view, Vec3 sun, int size) {
  SunBox box;
  const glm::mat4& p = view.projection;
  const float tanX = 1.0f / p[0][0], tanY = 1.0f / p[1][1];
  const float nearClip = p[3][2] / (p[2][2] - 1.0f), farClip = p[3][2] / (p[2][2] + 1.0f);
  const bool scoped = view.fieldOfView < kScopeBelowDegrees;
  const float n = std::clamp(scoped ? kScopeSliceStart : nearClip, nearClip, farClip);
  const float f = std::clamp(scoped ? kScopeSliceEnd : kNearSliceEnd, n + 1.0f, std::max(farClip, n + 1.0f));
  // The least sphere round the slice of the view from n to f: its centre on the axis, as far as
  // it takes for the near and far corners to lie on it, but no farther than the far end.
  const float k2 = tanX * tanX + tanY * tanY;
  const float c = std::min((f + n) * (1.0f + k2) / 2.0f, f);
  const float r = std::max(std::sqrt((c - n) * (c - n) + n * n * k2), std::sqrt((f - c) * (f - c) + f * f * k2));
  // Its size from the view's shape alone, so it holds while the view turns.
  box.radius = std::ceil(r / kRadiusStep) * kRadiusStep;
  box.texel = 2.0f * box.radius / static_cast<float>(std::max(size, 1));
  const glm::mat4 toWorld = glm::inverse(view.view);
  box.centre = Vec3(toWorld * glm::vec4(0.0f, 0.0f, -c, 1.0f));
  const glm::mat4 sunView = SunView(sun);
  Vec3 at = Vec3(sunView * glm::vec4(box.centre, 1.0f));
  // Moved in whole texels across the sun's view: each texel of the ground stays the same one.
  at.x = std::floor(at.x / box.texel + 0.5f) * box.texel;
  at.y = std::floor(at.y / box.texel + 0.5f) * box.texel;
  const float rr = box.radius;
  box.viewProjection =
      glm::ortho(at.x - rr, at.x + rr, at.y - rr, at.y + rr, -at.z - rr - kSunCasterReach, -at.z + rr) * sunView;
  box.depth = 2.0f * rr + kSunCasterReach;
  return box;
}

}  // namespace scopeline::render
