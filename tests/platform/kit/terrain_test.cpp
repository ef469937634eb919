// The ground's heightfield and its generator: the same numbers give the same ground, it is flat
// where something stands, the lines it must leave open stay open, and a ray meets the very
// triangles a foot stands on, in the fine blocks and the coarse ones alike.

#include "platform/kit/terrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace scopeline {
namespace {

constexpr GroundKind kKinds[] = {GroundKind::kDunes, GroundKind::kHills, GroundKind::kRubble,
                                 GroundKind::kSnowfield, GroundKind::kStreets};

TerrainPlan APlan() {
  TerrainPlan plan;
  plan.centre = {100.0f, -40.0f};
  plan.size = 512.0f;
  plan.floor = 2.0f;
  plan.pads.push_back({{100.0f, -40.0f}, {1.5f, 1.5f}, 20.0f, 2.0f, 6.0f});   // a tower
  plan.pads.push_back({{60.0f, 120.0f}, {11.0f, 7.0f}, 35.0f, 2.0f, 10.0f});  // a building
  const Vec3 eye(100.0f, 6.5f, -40.0f);
  for (float x = 80.0f; x <= 130.0f; x += 5.0f) {
    plan.field.push_back({x, 40.0f});
    plan.sights.push_back({eye, {x, 2.3f, 40.0f}});
  }
  return plan;
}

TerrainRecipe Wild(GroundKind kind) {
  return {kind, 7u, 14.0f, 1.5f, 50.0f, 20.0f};
}

TEST(Terrain, TheSameRecipeGivesTheSameGroundAndAnotherSeedAnother) {
  for (GroundKind kind : kKinds) {
    const auto a = GenerateTerrain(Wild(kind), APlan());
    const auto b = GenerateTerrain(Wild(kind), APlan());
    EXPECT_EQ(a->heights(), b->heights());
    TerrainRecipe other = Wild(kind);
    other.seed = 8u;
    EXPECT_NE(GenerateTerrain(other, APlan())->heights(), a->heights());
  }
}

TEST(Terrain, ItRisesAndFallsAwayFromTheFightAndLiesLevelUnderWhatStands) {
  std::mt19937 random(3);
  for (GroundKind kind : kKinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    const TerrainPlan plan = APlan();
    const auto field = GenerateTerrain(Wild(kind), plan);
    // Relief: far from the fight the ground is no plane.
    EXPECT_GT(field->maxHeight() - field->minHeight(), 4.0f);
    for (const FlatPad& pad : plan.pads) {
      std::uniform_real_distribution<float> u(-1.0f, 1.0f);
      for (int i = 0; i < 200; ++i) {
        const float yaw = glm::radians(pad.yaw);
        const Vec2 local(u(random) * pad.half.x, u(random) * pad.half.y);
        // The pad's own x and z turned by its yaw, as an object turns.
        const Vec2 at = pad.centre + Vec2(local.x * std::cos(yaw) + local.y * std::sin(yaw),
                                          -local.x * std::sin(yaw) + local.y * std::cos(yaw));
        ASSERT_NEAR(DistanceToPad(pad, at), 0.0f, 1e-3f);
        EXPECT_NEAR(field->HeightAt(at.x, at.y), pad.height, 1e-4f) << at.x << ", " << at.y;
        EXPECT_NEAR(field->NormalAt(at.x, at.y).y, 1.0f, 1e-5f);
      }
    }
  }
}

TEST(Terrain, TheLinesOfSightItMustLeaveOpenStayOpen) {
  for (GroundKind kind : kKinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    TerrainRecipe recipe = Wild(kind);
    recipe.fieldRelief = 6.0f;  // hills in the field itself, which the lines must cut through
    const TerrainPlan plan = APlan();
    const auto field = GenerateTerrain(recipe, plan);
    for (const SightLine& line : plan.sights) {
      const Vec3 d = line.to - line.from;
      const float length = glm::length(d);
      EXPECT_FALSE(field->Raycast(line.from, d / length, length, nullptr))
          << "to " << line.to.x << ", " << line.to.z;
      // The other way, an enemy's sight from its feet to the player.
      const Vec3 feet = line.to - Vec3(0.0f, 0.3f, 0.0f);
      const Vec3 back = line.from - feet;
      EXPECT_FALSE(field->Raycast(feet, glm::normalize(back), glm::length(back), nullptr));
    }
    if (kind == GroundKind::kStreets) continue;  // level: nothing to close
    // Without the lines, the same relief would close some of them: the test can fail.
    TerrainPlan closed = plan;
    closed.sights.clear();
    const auto wild = GenerateTerrain(recipe, closed);
    int blocked = 0;
    for (const SightLine& line : plan.sights) {
      const Vec3 d = line.to - line.from;
      blocked += wild->Raycast(line.from, glm::normalize(d), glm::length(d), nullptr) ? 1 : 0;
    }
    EXPECT_GT(blocked, 0);
  }
}

// A ray meets the surface where HeightAt says it is, from any side, and only coming down onto it.
TEST(Terrain, ARayMeetsTheSurfaceAFootStandsOn) {
  const auto field = GenerateTerrain(Wild(GroundKind::kSnowfield), APlan());
  std::mt19937 random(11);
  const Vec2 o = field->origin();
  std::uniform_real_distribution<float> across(o.x + 1.0f, o.x + field->size() - 1.0f);
  std::uniform_real_distribution<float> deep(o.y + 1.0f, o.y + field->size() - 1.0f);
  std::uniform_real_distribution<float> tilt(-1.0f, 1.0f);
  int hits = 0;
  for (int i = 0; i < 2000; ++i) {
    const Vec3 from(across(random), field->maxHeight() + 5.0f + 20.0f * (tilt(random) + 1.0f),
                    deep(random));
    const Vec3 d = glm::normalize(Vec3(tilt(random), -0.05f - std::abs(tilt(random)), tilt(random)));
    Vec3 normal;
    const auto t = field->Raycast(from, d, 2000.0f, &normal);
    if (!t) continue;
    ++hits;
    const Vec3 at = from + d * *t;
    ASSERT_TRUE(field->Covers(at.x, at.z));
    EXPECT_NEAR(at.y, field->HeightAt(at.x, at.z), 2e-3f) << i;
    EXPECT_GT(normal.y, 0.0f);
    EXPECT_LT(glm::dot(normal, d), 0.0f);
    // Nothing of the surface lies on the ray before the hit.
    for (float s = 0.0f; s < *t - 0.05f; s += 1.0f) {
      const Vec3 p = from + d * s;
      if (field->Covers(p.x, p.z)) {
        EXPECT_GT(p.y, field->HeightAt(p.x, p.z) - 2e-3f);
      }
    }
  }
  EXPECT_GT(hits, 1500);

  // Straight down onto a known point, and up from under the ground and off its top.
  const Vec2 at(o.x + 123.4f, o.y + 210.7f);
  const float h = field->HeightAt(at.x, at.y);
  const auto down = field->Raycast({at.x, h + 10.0f, at.y}, {0, -1, 0}, 100.0f, nullptr);
  ASSERT_TRUE(down);
  EXPECT_NEAR(*down, 10.0f, 1e-3f);
  EXPECT_FALSE(field->Raycast({at.x, h + 10.0f, at.y}, {0, -1, 0}, 9.9f, nullptr)) << "too short";
  EXPECT_EQ(field->Raycast({at.x, h - 1.0f, at.y}, {0, 1, 0}, 100.0f, nullptr), 0.0f)
      << "under the ground, a ray is in it";
  EXPECT_FALSE(field->Raycast({at.x, h, at.y}, {0, 1, 0}, 100.0f, nullptr))
      << "leaving the surface upward meets nothing";
  EXPECT_FALSE(field->Raycast({o.x - 50.0f, h + 5.0f, o.y - 50.0f}, {0, -1, 0}, 100.0f, nullptr))
      << "off the field";
}

// A hill across a level plain: a level ray into its flank stops at the flank.
TEST(Terrain, ALevelRayStopsAtAHillsFlank) {
  const int cells = 16;
  std::vector<float> h(static_cast<size_t>((cells + 1) * (cells + 1)), 0.0f);
  for (int z = 0; z <= cells; ++z) {
    for (int x = 9; x <= cells; ++x) h[static_cast<size_t>(z * (cells + 1) + x)] = 10.0f;
  }
  Heightfield field({0.0f, 0.0f}, 2.0f, cells, 8, h);
  // The flank rises from x = 16 to x = 18; at 5 m up it stands at x = 17.
  const auto t = field.Raycast({1.0f, 5.0f, 7.0f}, {1, 0, 0}, 100.0f, nullptr);
  ASSERT_TRUE(t);
  EXPECT_NEAR(*t, 16.0f, 1e-3f);
  // From the far side, coming back over the hill top, the ray passes above.
  EXPECT_FALSE(field.Raycast({31.0f, 11.0f, 7.0f}, {-1, 0, 0}, 100.0f, nullptr));
}

// A coarse block is drawn with fewer triangles: its heights lie on those, and where it meets a
// finer block, the finer one's edge lies on the coarse edge.
TEST(Terrain, CoarseBlocksHoldTheirHeightsOnTheTrianglesDrawn) {
  TerrainPlan plan = APlan();
  plan.coarseFrom = 60.0f;
  plan.coarserFrom = 120.0f;
  const auto field = GenerateTerrain(Wild(GroundKind::kHills), plan);
  int coarse = 0;
  const int b = field->block();
  for (int bz = 0; bz < field->blocks(); ++bz) {
    for (int bx = 0; bx < field->blocks(); ++bx) {
      const int s = field->StepOf(bx, bz);
      if (s == 1) continue;
      ++coarse;
      for (int z = bz * b; z <= bz * b + b; ++z) {
        for (int x = bx * b; x <= bx * b + b; ++x) {
          const int cx = bx * b + std::min((x - bx * b) / s, b / s - 1) * s;
          const int cz = bz * b + std::min((z - bz * b) / s, b / s - 1) * s;
          const float fu = static_cast<float>(x - cx) / static_cast<float>(s);
          const float fv = static_cast<float>(z - cz) / static_cast<float>(s);
          const float h00 = field->At(cx, cz), h10 = field->At(cx + s, cz);
          const float h01 = field->At(cx, cz + s), h11 = field->At(cx + s, cz + s);
          const float want = fu >= fv ? h00 + fu * (h10 - h00) + fv * (h11 - h10)
                                      : h00 + fv * (h01 - h00) + fu * (h11 - h01);
          ASSERT_NEAR(field->At(x, z), want, 1e-3f) << "block " << bx << ", " << bz;
        }
      }
    }
  }
  EXPECT_GT(coarse, 10);
  EXPECT_EQ(field->StepOf(field->blocks() / 2, field->blocks() / 2), 1) << "fine at the tower";
}

TEST(Terrain, EachPlaceHasAHorizonOfItsOwnThatIsNoLine) {
  const HorizonKind kinds[] = {HorizonKind::kDunes, HorizonKind::kHills, HorizonKind::kMountains,
                               HorizonKind::kSkyline, HorizonKind::kForest};
  std::vector<std::vector<float>> seen;
  for (HorizonKind kind : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    SkyScene sky;
    sky.horizon = kind;
    sky.seed = 5;
    sky.horizonHeight = 6.0f;
    const HorizonProfile p = MakeHorizon(sky, 256);
    EXPECT_EQ(p.far, MakeHorizon(sky, 256).far);
    ASSERT_EQ(p.far.size(), 256u);
    const auto [lo, hi] = std::minmax_element(p.far.begin(), p.far.end());
    EXPECT_GE(*lo, 0.0f);
    EXPECT_LE(*hi, 6.0f + 1e-3f);
    EXPECT_GT(*hi - *lo, 1.5f) << "the far band rises and falls";
    const auto [nlo, nhi] = std::minmax_element(p.near.begin(), p.near.end());
    EXPECT_GT(*nhi - *nlo, 0.4f);
    seen.push_back(p.far);
  }
  for (size_t i = 0; i < seen.size(); ++i)
    for (size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]);
}

}  // namespace
}  // namespace scopeline
