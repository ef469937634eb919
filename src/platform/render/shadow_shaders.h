#pragma once
// The sun's shadow in GLSL ES 3.00: the depth pass that renders what casts, and the pieces a
// lit shader takes in to receive it. The pieces are string literals, so that a shader's source
// stays one literal with them spliced in where its declarations go.

namespace scopeline::render {

// What casts: the instanced unit meshes (the model matrix at locations 2 to 5, as the world's
// meshes have it) and the terrain (its positions only). No colour: depth alone.
extern const char* const kSunShadowMeshVertex;
extern const char* const kSunShadowGroundVertex;
extern const char* const kSunShadowFragment;

}  // namespace scopeline::render

// For a lit vertex shader: `PlaceInSunShadow(world, normal)` hands the fragment its place in
// the sun's shadow map, leaned off its surface along the normal by a texel or so where the sun
// grazes it, so a face never shadows itself. A face turned from the sun has no direct light to
// shade, and is marked past the map's depth so its pixels look nothing up.
#define SCOPELINE_SUN_SHADOW_VERTEX_GLSL                                                   \
  "uniform mat4 uSunShadow;\n"                                                             \
  "uniform vec3 uSunShadowLean;  // the sun's way, and a texel's width in metres\n"        \
  "out vec3 vSunShadow;\n"                                                                 \
  "void PlaceInSunShadow(vec3 world, vec3 normal) {\n"                                     \
  "  float texel = length(uSunShadowLean);\n"                                              \
  "  float facing = texel > 0.0 ? clamp(dot(normal, -uSunShadowLean / texel), -1.0, 1.0) : 1.0;\n" \
  "  float lean = texel * 1.5 * sqrt(1.0 - facing * facing);\n"                            \
  "  vSunShadow = (uSunShadow * vec4(world + normal * lean, 1.0)).xyz;\n"                  \
  "  if (facing <= 0.0) vSunShadow.z = 2.0;  // turned from the sun: nothing to shade\n"  \
  "}\n"

// For a lit fragment shader: `SunVisibility(vSunShadow)` is how much of the sun's direct light
// reaches the pixel, 0 in full shadow and 1 in full sun: its taps each a 2x2 comparison
// filtered by the sampler, so the edge is soft; past the map's edge, and with no map this
// frame, the sun. The grid's four corners go first: where they agree, wholly lit or wholly
// shaded, the taps between them would too, and are not taken.
#define SCOPELINE_SUN_SHADOW_FRAGMENT_GLSL                                                 \
  "uniform highp sampler2DShadow uSunShadowMap;\n"                                         \
  "uniform int uSunShadowTaps;  // 0: no shadows drawn this frame\n"                       \
  "uniform vec2 uSunShadowOffsets[9];\n"                                                   \
  "in vec3 vSunShadow;\n"                                                                  \
  "float SunVisibility(vec3 at) {\n"                                                       \
  "  if (uSunShadowTaps == 0 || at.z >= 1.0) return 1.0;\n"                                \
  "  vec2 off = abs(at.xy - 0.5) * 2.0;\n"                                                 \
  "  float edge = smoothstep(0.85, 1.0, max(off.x, off.y));\n"                             \
  "  if (edge >= 1.0) return 1.0;\n"                                                       \
  "  int first = min(uSunShadowTaps, 4);\n"                                                \
  "  float lit = 0.0;\n"                                                                   \
  "  for (int i = 0; i < first; ++i)\n"                                                    \
  "    lit += texture(uSunShadowMap, vec3(at.xy + uSunShadowOffsets[i], at.z));\n"         \
  "  if (lit == 0.0 || lit == float(first)) return mix(lit / float(first), 1.0, edge);\n"  \
  "  for (int i = 4; i < uSunShadowTaps; ++i)\n"                                           \
  "    lit += texture(uSunShadowMap, vec3(at.xy + uSunShadowOffsets[i], at.z));\n"         \
  "  return mix(lit / float(uSunShadowTaps), 1.0, edge);\n"                                \
  "}\n"
