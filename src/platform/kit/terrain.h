#pragma once
// The ground of a place, generated from a few numbers: seeded noise shaped by the kind of place
// (dunes, hills, rubble, a snowfield, flat streets), calm where the fight is and rising toward
// the edges, flat under what stands on it, and kept under the lines the player and the enemies
// see each other along. The same recipe and plan give the same ground, run after run.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/terrain.h"

namespace scopeline {

enum class GroundKind { kDunes, kHills, kRubble, kSnowfield, kStreets };

struct TerrainRecipe {
  GroundKind kind = GroundKind::kHills;
  uint32_t seed = 1;
  float relief = 8.0f;      // metres the ground rises and falls away from the fight
  float fieldRelief = 0.6f; // metres it rises and falls where the fight is
  float feature = 60.0f;    // metres across its largest shapes
  float rim = 12.0f;        // metres it rises toward the edges, closing the view
};

// A footprint the ground lies flat under, at `height`, blending into the relief over `margin`.
struct FlatPad {
  Vec2 centre{0.0f};  // x, z
  Vec2 half{1.0f};    // half its width and depth, before its turn
  float yaw = 0.0f;   // degrees about y, as objects turn
  float height = 0.0f;
  float margin = 4.0f;
};

// A line that must stay open: the ground keeps `clearance` under it all along.
struct SightLine {
  Vec3 from{0.0f};
  Vec3 to{0.0f};
};

struct TerrainPlan {
  Vec2 centre{0.0f};   // x, z: the player's tower
  float size = 700.0f; // the square's side; rounded up to whole blocks of cells
  float cell = 4.0f;
  int block = 8;       // cells to a drawn block
  float floor = 0.0f;  // the fight's level
  std::vector<Vec2> field;  // the places of the fight (x, z): the ground is calm around them
  std::vector<FlatPad> pads;
  std::vector<SightLine> sights;
  float clearance = 0.3f;
  // Blocks whose nearest point lies farther than these from the centre are drawn 2 and then 4
  // cells to a triangle.
  float coarseFrom = 110.0f, coarserFrom = 200.0f;
};

std::shared_ptr<Heightfield> GenerateTerrain(const TerrainRecipe& recipe, const TerrainPlan& plan);

// The distance from (x, z) to the footprint of `pad` (0 inside it).
float DistanceToPad(const FlatPad& pad, Vec2 at);

}  // namespace scopeline
