#pragma once
// Where the sun's shadow map lies for a view, headless so tests can hold it: an orthographic box
// along the sun's way round the part of the view where shadows are seen, the near ground
// unzoomed and through the scope the far slice it looks along. The box keeps a fixed turn and
// a size from the view's shape alone, its centre moved in whole texels, so a shadow's edge
// stays where it is as the view turns.

#include <glm/mat4x4.hpp>

#include "platform/render/world_view.h"

namespace scopeline::render {

struct SunBox {
  glm::mat4 viewProjection{1.0f};  // world to the box's clip space
  Vec3 centre{0.0f};               // of the part of the view it covers
  float radius = 0.0f;             // half the box's side, in metres
  float texel = 0.0f;              // a texel's side, in metres
  float depth = 0.0f;              // the box's length along the sun's way, in metres
};

// The box over `view` for a map `size` texels a side, the sun travelling along `sun` (unit).
SunBox FitSunBox(const WorldView& view, Vec3 sun, int size);

// How far toward the sun from the covered part a caster may stand and still be drawn: a tower
// or a crane outside the part seen still shadows it.
inline constexpr float kSunCasterReach = 120.0f;

}  // namespace scopeline::render
