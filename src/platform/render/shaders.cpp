#include "platform/render/shaders.h"

#include "platform/render/ground_shaders.h"
#include "platform/render/shadow_shaders.h"
#include "platform/render/surface_shaders.h"

namespace scopeline::render {

// Every quad is a rounded rectangle measured by its distance field in window pixels, so corners
// and borders stay smooth at every scale; plain quads simply have no radius and no border.
const char* const kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aBorder;
layout(location = 4) in vec2 aLocal;
layout(location = 5) in vec2 aHalf;
layout(location = 6) in vec2 aShape;
layout(location = 7) in float aDepth;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
out vec4 vBorder;
out vec2 vLocal;
out vec2 vHalf;
out vec2 vShape;
void main() {
  vec2 clip = aPosition / uViewport * 2.0 - 1.0;
  gl_Position = vec4(clip.x, -clip.y, aDepth, 1.0);
  vUv = aUv; vColor = aColor; vBorder = aBorder; vLocal = aLocal; vHalf = aHalf; vShape = aShape;
}
)";

const char* const kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
in vec4 vBorder;
in vec2 vLocal;
in vec2 vHalf;
in vec2 vShape;
out vec4 outColor;
void main() {
  float radius = min(vShape.x, min(vHalf.x, vHalf.y));
  vec2 q = abs(vLocal) - (vHalf - vec2(radius));
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
  float inside = clamp(0.5 - d, 0.0, 1.0);
  float border = vShape.y > 0.0 ? clamp(0.5 + d + vShape.y, 0.0, 1.0) : 0.0;
  vec4 fill = texture(uTexture, vUv) * vColor;
  vec4 c = mix(fill, vBorder, border * vBorder.a);
  c.a = mix(fill.a, 1.0, border * vBorder.a) * inside;
  outColor = c;
}
)";

// Most quads are plain: texts and whole-pixel fills, not rounded and without a border. They
// go through this program instead, with no distance field to work out for every pixel; on
// whole pixels the two give the same colours.
const char* const kPlainFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() {
  outColor = texture(uTexture, vUv) * vColor;
}
)";

// Fills are most of a menu's pixels, and their picture is plain white: these leave out sampling
// it, which a software renderer pays for at every pixel. White times the colour is the colour,
// so they give the same pixels as the two above.
const char* const kFlatFragmentShader = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 outColor;
void main() {
  outColor = vColor;
}
)";

const char* const kShapeFlatFragmentShader = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec4 vBorder;
in vec2 vLocal;
in vec2 vHalf;
in vec2 vShape;
out vec4 outColor;
void main() {
  float radius = min(vShape.x, min(vHalf.x, vHalf.y));
  vec2 q = abs(vLocal) - (vHalf - vec2(radius));
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
  float inside = clamp(0.5 - d, 0.0, 1.0);
  float border = vShape.y > 0.0 ? clamp(0.5 + d + vShape.y, 0.0, 1.0) : 0.0;
  vec4 c = mix(vColor, vBorder, border * vBorder.a);
  c.a = mix(vColor.a, 1.0, border * vBorder.a) * inside;
  outColor = c;
}
)";

// Flat-shaded low-poly: each face carries its own normal, so its light is worked out once a
// vertex (the same on all three) and handed on flat; a pixel only fogs it. The fog is linear in
// the distance from the eye; emissive light is added after it, so a muzzle flash glows through
// the haze. The way from the eye comes to the pixel measured in fog ends, so that its length
// stays small: at mediump (which overflows past 65504, a distance of 256) it would still hold.
// The pixel's work stays at highp all the same: at mediump the fogged colours round a level
// apart on the far pixels, and Mesa's software renderer, which runs mediump at 16 bits, is no
// faster for it.
const char* const kMeshVertex = SpliceShader(R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmissive;
layout(location = 8) in vec3 aNormal0;  // the normal matrix, worked out once per instance
layout(location = 9) in vec3 aNormal1;
layout(location = 10) in vec3 aNormal2;
layout(location = 11) in vec2 aSurface;  // the surface's layer, the metres a repeat covers
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec2 uFogRange;  // where the fog starts and where it is whole, from the eye
)" SCOPELINE_SUN_SHADOW_VERTEX_GLSL R"(
out vec3 vFromEye;  // in fog ends
flat out vec3 vLit;
flat out vec3 vSunLit;
flat out vec3 vGlow;
flat out float vAlpha;
out vec2 vSurfaceUv;
flat out float vSurfaceLayer;
)", kSurfaceVertexGlsl, R"(
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vFromEye = (world.xyz - uEye) / uFogRange.y;
  vec3 normal = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
  float sun = max(dot(normal, -uSunDirection), 0.0);
  vLit = aColor.rgb * uAmbient;
  vSunLit = aColor.rgb * uSunColor * sun;
  PlaceInSunShadow(world.xyz, normal);
  vGlow = aEmissive.rgb * aEmissive.a;
  vAlpha = aColor.a;
  SurfaceProject(aPosition, aNormal, vec3(length(aModel0.xyz), length(aModel1.xyz), length(aModel2.xyz)),
                 aSurface, vSurfaceUv, vSurfaceLayer);
  gl_Position = uViewProjection * world;
}
)");

const char* const kMeshFragment = SpliceShader(R"(#version 300 es
precision highp float;
)", kSurfaceFragmentGlsl, R"(
uniform vec3 uFogColor;
uniform vec2 uFogRange;
)" SCOPELINE_SUN_SHADOW_FRAGMENT_GLSL R"(
in vec3 vFromEye;
flat in vec3 vLit;
flat in vec3 vSunLit;
flat in vec3 vGlow;
flat in float vAlpha;
in vec2 vSurfaceUv;
flat in float vSurfaceLayer;
out vec4 outColor;
void main() {
  float fog =
      clamp((length(vFromEye) * uFogRange.y - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  vec3 c = mix((vLit + vSunLit * SunVisibility(vSunShadow)) * SurfaceDetail(vSurfaceUv, vSurfaceLayer),
               uFogColor, fog) + vGlow;
  outColor = vec4(min(c, vec3(1.0)), vAlpha);
}
)");

// The sky: from the horizon's colour up to the zenith's by the height of each pixel's ray;
// below the horizon it fades into the fog, where the far ground meets it.
const char* const kSkyVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
out float vY;
void main() {
  vY = aPosition.y;
  gl_Position = vec4(aPosition, 1.0, 1.0);  // on the far plane, behind everything
}
)";

const char* const kSkyFragment = R"(#version 300 es
precision highp float;
uniform vec3 uTop;
uniform vec3 uBottom;
uniform vec3 uFog;
uniform float uPitch;
uniform float uTanHalf;
in float vY;
out vec4 outColor;
void main() {
  float up = uPitch + atan(vY * uTanHalf);
  float t = clamp(up / 1.2, 0.0, 1.0);
  vec3 c = up >= 0.0 ? mix(uBottom, uTop, sqrt(t)) : mix(uBottom, uFog, clamp(-up * 8.0, 0.0, 1.0));
  outColor = vec4(c, 1.0);
}
)";

const char* const kTrailVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec4 vColor;
void main() {
  vWorld = aPosition;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kTrailFragment = R"(#version 300 es
precision highp float;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
in vec3 vWorld;
in vec4 vColor;
out vec4 outColor;
void main() {
  float fog = clamp((distance(vWorld, uEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  outColor = vec4(mix(vColor.rgb, uFogColor, fog * 0.5), vColor.a);
}
)";

const std::vector<ProgramSources>& AllPrograms() {
  static const std::vector<ProgramSources> programs = {
      {"quad", kVertexShader, kFragmentShader},
      {"plain quad", kVertexShader, kPlainFragmentShader},
      {"flat quad", kVertexShader, kFlatFragmentShader},
      {"shaped flat quad", kVertexShader, kShapeFlatFragmentShader},
      {"mesh", kMeshVertex, kMeshFragment},
      {"sky", kSkyVertex, kSkyFragment},
      {"trail", kTrailVertex, kTrailFragment},
      {"terrain", kTerrainVertex, kTerrainFragment},
      {"horizon sky", kHorizonSkyVertex, kHorizonSkyFragment},
      {"sun shadow mesh", kSunShadowMeshVertex, kSunShadowFragment},
      {"sun shadow ground", kSunShadowGroundVertex, kSunShadowFragment},
  };
  return programs;
}

}  // namespace scopeline::render
