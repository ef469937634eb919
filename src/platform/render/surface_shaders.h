#pragma once
// The GLSL that lays the surfaces' textures on the world, as pieces the world's shaders take in.
//
// A mesh's face is projected flat along its dominant axis in its own part's metres, so the
// texture rides with a walking soldier and a turning dish and lines up with a building's edges;
// where a face spans at least one repeat it takes a whole number of them, so a wall's windows fit
// it. A brick face turned up is a roof and is drawn as concrete. The ground is laid by its world
// x and z. The texture array is on unit 3; a texel is the colour's multiplier at a half.

#include "platform/engine/world.h"

namespace scopeline::render {

// The unit the surfaces' texture array is bound to while the world is drawn.
inline constexpr int kSurfaceTextureUnit = 3;
// The layers the vertex piece names by number: a surface's layer is its place in Surface.
static_assert(static_cast<int>(Surface::kConcrete) == 3 && static_cast<int>(Surface::kBrick) == 4);

// For a vertex shader: SurfaceProject(unit, normal, scale, surface, out uv, out layer), where
// `surface` is (layer, metres a repeat covers), `unit` the unit mesh's corner, `normal` its
// face's normal there and `scale` the part's size in metres on each axis.
extern const char* const kSurfaceVertexGlsl;
// For a fragment shader at highp: uSurfaces and SurfaceDetail(uv, layer), the multiplier of the
// colour there.
extern const char* const kSurfaceFragmentGlsl;

// `before`, then `piece`, then `after`: a shader's source with a piece set in after its
// declarations, kept for the program's life.
const char* SpliceShader(const char* before, const char* piece, const char* after);

}  // namespace scopeline::render

