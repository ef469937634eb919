#pragma once
// Ground with relief: a heightfield over a square of the world, the collider that makes rays,
// walking and triggers meet it, and the look the renderer draws of it. The surface is the same
// triangles everywhere: each cell of the grid is cut along its diagonal from its (0,0) corner to
// its (1,1) corner, and heights between the corners are read off those two planes, so a ray, a
// foot and the drawn mesh all meet one surface. Far blocks of the grid may be drawn with fewer
// triangles: their heights are kept on the coarser triangles, so they are still the same surface.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/physics.h"
#include "platform/engine/world.h"
#include "platform/engine/ui.h"

namespace scopeline {

class Heightfield {
 public:
  // A grid of `cells` x `cells` squares of side `cell`, its (0,0) corner at `origin` (x, z), with
  // (cells + 1)^2 heights, row by row along x (index z * (cells + 1) + x). `block` cells make a
  // block for drawing; `cells` must be a multiple of it.
  Heightfield(Vec2 origin, float cell, int cells, int block, std::vector<float> heights);

  Vec2 origin() const { return origin_; }
  float cell() const { return cell_; }
  int cells() const { return cells_; }
  int block() const { return block_; }
  int blocks() const { return cells_ / block_; }
  float size() const { return cell_ * static_cast<float>(cells_); }
  float minHeight() const { return min_; }
  float maxHeight() const { return max_; }
  // A number of its own, never shared by another field of this run (for caches of its mesh).
  uint64_t serial() const { return serial_; }

  float At(int x, int z) const { return heights_[static_cast<size_t>(z * (cells_ + 1) + x)]; }
  const std::vector<float>& heights() const { return heights_; }
  // Whether (x, z) lies over the field.
  bool Covers(float x, float z) const;
  // The surface's height at (x, z); outside the field, that of its nearest edge point.
  float HeightAt(float x, float z) const;
  // The surface's upward normal there (of the triangle under the point).
  Vec3 NormalAt(float x, float z) const;
  // How many cells each triangle of block (bx, bz) spans when drawn: 1, 2, 4...
  int StepOf(int bx, int bz) const { return steps_[static_cast<size_t>(bz * blocks() + bx)]; }
  // Keeps block (bx, bz) drawn `step` cells to a triangle: its heights are moved onto the coarse
  // triangles. Set every step first, then call Settle().
  void SetStep(int bx, int bz, int step);
  // Puts the heights on the triangles the blocks are drawn with, including the edges a block
  // shares with a coarser one, and works out the bounds. The generator calls it once.
  void Settle();

  // The first point where the ray (direction of length 1) comes down onto the surface from
  // above within maxDistance. A ray starting under the surface hits at 0; one starting on it and
  // leaving upward does not.
  std::optional<float> Raycast(Vec3 origin, Vec3 direction, float maxDistance, Vec3* normal) const;

 private:
  void Bounds();
  Vec2 origin_;
  float cell_;
  int cells_;
  int block_;
  std::vector<float> heights_;
  std::vector<int> steps_;
  float min_ = 0.0f, max_ = 0.0f;
  uint64_t serial_ = 0;
};

// The heightfield as matter: in world space (its object's place does not move it), on its
// object's layer. Its own ray test and sphere test stand for it everywhere.
class TerrainCollider : public Collider {
 public:
  std::shared_ptr<const Heightfield> field;
  scopeline::Bounds WorldBounds() const override;
  std::optional<float> RaycastShape(Vec3 origin, Vec3 direction, float maxDistance,
                                    Vec3* normal) const override;
  bool OverlapsSphere(Vec3 centre, float radius) const override;
};

// How the ground is coloured: by height between `low` and `high` (from the field's floor up
// `rise` metres), and toward `steep` where its slope passes `steepFrom` (the normal's y under it).
struct TerrainPalette {
  Color low = Color::Hex(0x8A8470);
  Color high = Color::Hex(0xA09A84);
  Color steep = Color::Hex(0x6E6858);
  float floor = 0.0f;
  float rise = 10.0f;
  float steepFrom = 0.85f;
  // The textures laid over those colours: on the level ground and past `steepFrom`.
  Surface groundSurface = Surface::kPlain;
  Surface steepSurface = Surface::kPlain;
};

// The ground as the renderer draws it: the same field its collider holds.
class TerrainLook : public Component {
 public:
  std::shared_ptr<const Heightfield> field;
  TerrainPalette palette;
};

// What the sky shows of the place around it: a sun disc where the light comes from, a share
// of clouds, and a horizon of silhouettes in two bands (far, near) all around.
enum class HorizonKind { kDunes, kHills, kMountains, kSkyline, kForest };

struct SkyScene {
  HorizonKind horizon = HorizonKind::kHills;
  uint32_t seed = 1;
  float horizonHeight = 3.0f;  // degrees above the level the tallest silhouettes rise
  Color farColor = Color::Hex(0x9AA4AE);
  Color nearColor = Color::Hex(0x7A848E);
  float sunSize = 1.2f;  // the disc's radius, degrees
  float clouds = 0.4f;   // 0 a clear sky, 1 an overcast one
  Color cloudColor = Color::Hex(0xFFFFFF);
};

class SkyLook : public Component {
 public:
  SkyScene sky;
};

// The silhouettes' heights all around, `samples` of them from north (ahead, +z) clockwise, in
// degrees above the level: the far band then the near band. Generated by code from the kind and
// the seed, so each place has its own and the same run after run.
struct HorizonProfile {
  std::vector<float> far, near;
};
HorizonProfile MakeHorizon(const SkyScene& sky, int samples);

}  // namespace scopeline
