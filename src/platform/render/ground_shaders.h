#pragma once
// The shaders of the ground and the sky over it, GLSL ES 3.00 (no GL here; see shaders.h).

namespace scopeline::render {

// The ground's mesh: lit per corner by the sun and ambient light, in the distance fog.
extern const char* const kTerrainVertex;
extern const char* const kTerrainFragment;
// The sky behind everything: its gradient, the sun's disc and glow, clouds from a small noise
// picture, and the place's horizon from a strip of silhouette heights round the compass.
extern const char* const kHorizonSkyVertex;
extern const char* const kHorizonSkyFragment;

}  // namespace scopeline::render
