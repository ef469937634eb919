#pragma once
// The sources of every shader the renderer and the world pass compile, GLSL ES 3.00. Kept apart
// from the GL code (no GL here) so that a test can hand each to a strict compiler: a driver
// that lets a construct through proves nothing about a phone's.

#include <vector>

namespace scopeline::render {

// The overlay's quads: rounded rectangles by their distance field, and plain ones; each also
// without a picture (a fill of its colours alone).
extern const char* const kVertexShader;
extern const char* const kFragmentShader;
extern const char* const kPlainFragmentShader;
extern const char* const kFlatFragmentShader;
extern const char* const kShapeFlatFragmentShader;
// The world: meshes, the sky, the trails.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kTrailVertex;
extern const char* const kTrailFragment;

// One program's pair of shaders, as the renderer links them.
struct ProgramSources {
  const char* name;
  const char* vertex;
  const char* fragment;
};
// Every program the game links.
const std::vector<ProgramSources>& AllPrograms();

}  // namespace scopeline::render
