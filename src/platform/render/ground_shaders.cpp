/*
 * Lights the ground at its vertices and fogs it per pixel, and paints the sky along each pixel's
 * view ray. The ground's vertex stage hands ambient light and sunlight on separately, so that its
 * fragment stage can shade the sun's part alone. The sky's fragment stage mixes its layers back to
 * front: gradient, sun, clouds, far band, near band, haze. A layer moved earlier would be covered
 * by those after it.
 */
#include "platform/render/ground_shaders.h"

#include "platform/render/shadow_shaders.h"
#include "platform/render/surface_shaders.h"

namespace scopeline::render {

// Positions are taken as world coordinates already, with no model matrix before the view's.
// uSunDirection is the way the light travels, hence the minus, and a face turned from the sun gets
// 0 rather than negative light. vSteep is 1 where normal.y falls below uSteepFrom: with 0.7, a
// normal.y of 0.6 gives 1 and 0.8 gives 0.
const char* const kTerrainVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
uniform mat4 uViewProjection;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uSteepFrom;
)" SCOPELINE_SUN_SHADOW_VERTEX_GLSL R"(
out vec3 vWorld;
out vec3 vLit;
out vec3 vSunLit;
out float vSteep;
void main() {
  vec3 normal = normalize(aNormal);
  vSteep = 1.0 - step(uSteepFrom, normal.y);
  float sun = max(dot(normal, -uSunDirection), 0.0);
  vLit = aColor * uAmbient;
  vSunLit = aColor * uSunColor * sun;
  PlaceInSunShadow(aPosition, normal);
  vWorld = aPosition;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kTerrainFragment = SpliceShader(R"(#version 300 es
precision highp float;
)", kSurfaceFragmentGlsl, R"(
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec4 uGroundSurfaces;  // the level ground's layer and repeats a metre, the steep's
)" SCOPELINE_SUN_SHADOW_FRAGMENT_GLSL R"(
in vec3 vWorld;
in vec3 vLit;
in vec3 vSunLit;
in float vSteep;
out vec4 outColor;
void main() {
  float fog = clamp((distance(vWorld, uEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  vec2 surface = vSteep > 0.5 ? uGroundSurfaces.zw : uGroundSurfaces.xy;
  vec3 lit = (vLit + vSunLit * SunVisibility(vSunShadow)) *
             SurfaceDetail(vWorld.xz * surface.y, surface.x);
  outColor = vec4(min(mix(lit, uFogColor, fog), vec3(1.0)), 1.0);
}
)");

const char* const kHorizonSkyVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
uniform mat4 uInverse;
out vec3 vRay;
void main() {
  // A view's rays run linearly across the screen: the corners' are enough.
  vec4 far = uInverse * vec4(aPosition, 1.0, 1.0);
  vec4 near = uInverse * vec4(aPosition, -1.0, 1.0);
  vRay = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(aPosition, 1.0, 1.0);  // on the far plane, behind everything
}
)";

// Angles in degrees. uProfile holds the far band's heights in r and the near band's in g, a
// tenth of a degree to each of 255 steps; its s runs round the compass from ahead (+z).
const char* const kHorizonSkyFragment = R"(#version 300 es
precision highp float;
uniform vec3 uTop;
uniform vec3 uBottom;
uniform vec3 uFog;
uniform vec3 uSun;
uniform vec3 uSunColor;
uniform float uSunSize;
uniform float uClouds;
uniform vec3 uCloudColor;
uniform vec3 uFarColor;
uniform vec3 uNearColor;
uniform float uPixel;
uniform sampler2D uProfile;
uniform sampler2D uNoise;
in vec3 vRay;
out vec4 outColor;
void main() {
  vec3 ray = normalize(vRay);
  // Angles from sines and chords, near enough for the few degrees the horizon and the sun span
  // and cheaper than the inverse functions on a phone's GPU.
  float upDegrees = 57.29578 * ray.y * (1.0 + ray.y * ray.y / 6.0);
  float t = clamp(upDegrees / 68.75, 0.0, 1.0);
  vec3 c = mix(uBottom, uTop, sqrt(t));
  // The sun: a hard disc in a soft glow.
  float off = 57.29578 * sqrt(max(2.0 - 2.0 * dot(ray, uSun), 0.0));
  c += uSunColor * (0.35 * exp(-off / 6.0) + 0.25 * exp(-off / 1.5));
  c = mix(c, vec3(1.0, 0.98, 0.92), 1.0 - smoothstep(uSunSize, uSunSize + uPixel * 1.5, off));
  // Clouds on a plane high over the ground, thinning toward the horizon.
  if (ray.y > 0.01) {
    vec2 at = ray.xz / ray.y * 0.18;
    float n = texture(uNoise, at).r * 0.65 + texture(uNoise, at * 2.7 + 0.37).r * 0.35;
    float cover = smoothstep(1.0 - uClouds, 1.0 - uClouds + 0.25, n) * smoothstep(0.01, 0.12, ray.y);
    c = mix(c, uCloudColor, cover * 0.85);
  }
  // The horizon: the far band hazed toward the sky's foot, the near band under it.
  float around = atan(ray.x, ray.z) / 6.2831853 + 0.5;
  vec2 h = texture(uProfile, vec2(around, 0.5)).rg * 25.5;
  float edge = uPixel * 0.75;
  float farCover = 1.0 - smoothstep(h.r - edge, h.r + edge, upDegrees);
  float nearCover = 1.0 - smoothstep(h.g - edge, h.g + edge, upDegrees);
  c = mix(c, mix(uFarColor, uBottom, 0.3), farCover);
  c = mix(c, mix(uNearColor, uFog, 0.15), nearCover);
  // Below the level, where no ground reaches, the haze of the distance.
  c = mix(c, uFog, clamp(-upDegrees / 6.0, 0.0, 1.0) * nearCover);
  outColor = vec4(min(c, vec3(1.0)), 1.0);
}
)";

}  // namespace scopeline::render
