#pragma once
// What a frame of the 3D world holds, read from a scene: headless, so tests see the same list
// that the world pass hands to the GPU.

#include <array>
#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/terrain.h"
#include "platform/engine/world.h"

namespace scopeline::render {

inline constexpr size_t kMeshKinds = 5;

// One placed primitive: its model matrix (unit mesh to world) and its material.
struct MeshInstance {
  glm::mat4 model{1.0f};
  Color color;
  Color emissive;
  Surface surface = Surface::kPlain;
};

// A ground to draw: its field (shared with its collider) and its colours.
struct TerrainDraw {
  std::shared_ptr<const Heightfield> field;
  TerrainPalette palette;
};

struct TrailStrip {
  Color color;
  float width = 0.0f;
  std::vector<Vec3> points;  // oldest first
};

struct WorldView {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  Vec3 eye{0.0f};
  Vec3 forward{0.0f, 0.0f, 1.0f};
  float fieldOfView = 60.0f;
};

// How tall `instance` (a unit primitive placed by its model matrix) stands on a view
// `windowHeight` pixels high, in pixels, by its largest extent: what chooses how finely a round
// part is cut.
float PixelsAcross(const MeshInstance& instance, const WorldView& view, int windowHeight);

// The window pixels the triangles of a mesh cover, counted once for each triangle that covers
// them: `triangles` holds x, y, z every `stride` floats, three vertices a triangle, placed by
// `clip` (model to clip space) on a `width` x `height` view and cut to the pixel box `x0, y0`
// (top-left) to `x1, y1`. With `cull` 1, faces counter-clockwise on the screen (as GL takes
// them: turned away, the view mirroring the world) are not counted, as when the renderer culls
// them; with -1, those clockwise (a mirrored mesh's turned away); with 0 all are. For measuring how often a frame fills each
// pixel.
double CoveredPixels(const std::vector<float>& triangles, size_t stride, const glm::mat4& clip,
                     int width, int height, float x0, float y0, float x1, float y1, int cull);

// What a frame of the world holds: nothing when the scene has no active camera.
struct WorldFrame {
  WorldView camera;
  Atmosphere air;
  // Opaque instances, then see-through ones (drawn after, without writing depth), by kind.
  std::array<std::vector<MeshInstance>, kMeshKinds> opaque, clear;
  std::vector<TrailStrip> trails;
  std::vector<TerrainDraw> terrains;
  std::optional<SkyScene> sky;  // the first active SkyLook's; none keeps the plain gradient
};

// The world matrix of an object: its parents' placements times its own.
glm::mat4 WorldMatrix(const GameObject& object);

// The view through `camera` into a picture of aspect `aspect` (width over height). The game's
// world has +z ahead, +x right and +y up.
WorldView ViewThrough(const Camera& camera, float aspect);

// Reads the scene: the first active Camera, the first active Environment, and every active
// MeshRenderer (one with a `minViewShare` swollen to it where it is farther), TerrainLook and
// Trail, and the first active SkyLook. Nothing when no camera is active.
std::optional<WorldFrame> CollectWorld(const Engine& engine, float aspect);

}  // namespace scopeline::render
