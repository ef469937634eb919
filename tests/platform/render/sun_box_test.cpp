// Where the sun's shadow map lies: over the part of the view that gets shadows, small enough
// through the scope for a far soldier's shadow to be crisp, and with its texels fixed to the
// ground while the view turns, so shadows' edges do not crawl.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/sun_box.h"

namespace scopeline::render {
namespace {

const Vec3 kSun = glm::normalize(Vec3(-0.4f, -1.0f, 0.3f));
constexpr int kSize = 2048;

WorldView Looking(float yawDegrees, float pitchDegrees, float fov) {
  WorldView v;
  v.eye = Vec3(3.0f, 14.0f, -7.0f);
  const float yaw = glm::radians(yawDegrees), pitch = glm::radians(pitchDegrees);
  v.forward = Vec3(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
  v.view = glm::lookAt(v.eye, v.eye + v.forward, Vec3(0.0f, 1.0f, 0.0f));
  v.fieldOfView = fov;
  v.projection = glm::perspective(glm::radians(fov), 16.0f / 9.0f, 0.1f, 1000.0f);
  return v;
}

// Where `p` falls in the map, in texels from its corner.
glm::vec3 InMap(const SunBox& box, Vec3 p) {
  const glm::vec4 c = box.viewProjection * glm::vec4(p, 1.0f);
  return {(c.x * 0.5f + 0.5f) * kSize, (c.y * 0.5f + 0.5f) * kSize, c.z};
}

TEST(SunBox, CoversWhatTheViewSeesNearUnzoomedAndFarThroughTheScope) {
  struct Case {
    float fov;
    float nearest, farthest;  // metres ahead that must lie in the box
    float texelAtMost;        // metres
  };
  for (const Case& c : {Case{60.0f, 1.0f, 130.0f, 0.25f}, Case{24.0f, 30.0f, 310.0f, 0.2f}, Case{8.0f, 30.0f, 310.0f, 0.15f}}) {
    const WorldView view = Looking(20.0f, -4.0f, c.fov);
    const SunBox box = FitSunBox(view, kSun, kSize);
    EXPECT_LE(box.texel, c.texelAtMost) << "fov " << c.fov;
    const float tanY = std::tan(glm::radians(c.fov) / 2.0f), tanX = tanY * 16.0f / 9.0f;
    const Vec3 right = glm::normalize(glm::cross(view.forward, Vec3(0.0f, 1.0f, 0.0f)));
    const Vec3 up = glm::cross(right, view.forward);
    for (float d : {c.nearest, (c.nearest + c.farthest) / 2.0f, c.farthest}) {
      for (float sx : {-1.0f, 1.0f}) {
        for (float sy : {-1.0f, 1.0f}) {
          const Vec3 p = view.eye + view.forward * d + right * (sx * d * tanX) + up * (sy * d * tanY);
          const glm::vec4 clip = box.viewProjection * glm::vec4(p, 1.0f);
          EXPECT_LE(std::abs(clip.x), 1.0f) << "fov " << c.fov << " at " << d << " m";
          EXPECT_LE(std::abs(clip.y), 1.0f) << "fov " << c.fov << " at " << d << " m";
          EXPECT_LE(std::abs(clip.z), 1.0f) << "fov " << c.fov << " at " << d << " m";
          // What stands up to the reach toward the sun still casts into it.
          const glm::vec4 high = box.viewProjection * glm::vec4(p - kSun * (kSunCasterReach * 0.9f), 1.0f);
          EXPECT_GE(high.z, -1.0f) << "fov " << c.fov << " at " << d << " m";
        }
      }
    }
  }
}

TEST(SunBox, ItsTexelsStayOnTheGroundAsTheViewTurns) {
  for (float fov : {60.0f, 8.0f}) {
    const Vec3 mark(10.0f, 0.0f, 60.0f);
    const SunBox first = FitSunBox(Looking(20.0f, -4.0f, fov), kSun, kSize);
    for (int step = 1; step <= 40; ++step) {
      // A slow turn and tilt: the box moves, by whole texels only, and keeps its size.
      const SunBox turned = FitSunBox(Looking(20.0f + 0.07f * static_cast<float>(step), -4.0f - 0.02f * static_cast<float>(step), fov), kSun, kSize);
      EXPECT_FLOAT_EQ(turned.texel, first.texel);
      const glm::vec3 a = InMap(first, mark), b = InMap(turned, mark);
      for (float moved : {b.x - a.x, b.y - a.y})
        EXPECT_NEAR(moved, std::round(moved), 0.02f) << "fov " << fov << ", step " << step;
    }
  }
}

}  // namespace
}  // namespace scopeline::render
