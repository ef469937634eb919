#include "platform/render/surface_shaders.h"

#include <deque>
#include <mutex>
#include <string>

namespace scopeline::render {

// A face laid flat along its dominant axis (of the part's own shape, so a stretched wedge's
// slope counts as the roof it is) in the part's metres from its corner; whole repeats where at
// least one fits.
const char* const kSurfaceVertexGlsl = R"(
void SurfaceProject(vec3 unit, vec3 normal, vec3 scale, vec2 surface, out vec2 uv, out float layer) {
  vec3 s = max(scale, vec3(1e-4));
  vec3 n = abs(normal / s);
  vec3 p = (unit + 0.5) * s;
  vec2 at;
  vec2 extent;
  layer = surface.x;
  if (n.y >= n.x && n.y >= n.z) {
    at = p.xz;
    extent = s.xz;
    if (layer == 4.0) layer = 3.0;  // brick turned up is a flat roof: concrete
  } else if (n.x >= n.z) {
    at = p.zy;
    extent = s.zy;
  } else {
    at = p.xy;
    extent = s.xy;
  }
  vec2 tiles = extent / surface.y;
  tiles = mix(tiles, max(floor(tiles + 0.5), vec2(1.0)), step(vec2(1.0), tiles));
  uv = at / extent * tiles;
}
)";

const char* const kSurfaceFragmentGlsl = R"(
uniform mediump sampler2DArray uSurfaces;
vec3 SurfaceDetail(vec2 uv, float layer) {
  return texture(uSurfaces, vec3(uv, layer)).rgb * 2.0;
}
)";

const char* SpliceShader(const char* before, const char* piece, const char* after) {
  static std::mutex guard;
  static std::deque<std::string> kept;  // a deque: what it holds never moves
  const std::lock_guard<std::mutex> lock(guard);
  return kept.emplace_back(std::string(before) + piece + after).c_str();
}

}  // namespace scopeline::render
