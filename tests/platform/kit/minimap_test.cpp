// The minimap's dots: where they sit as the player turns and the enemies stand near and far,
// that they never leave the frame, and that a dead enemy's dot goes.

#include "platform/kit/minimap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/kit/fps_player.h"
#include "platform/kit/minimap.h"

namespace scopeline {
namespace {

constexpr Vec2 kCentre{1770.0f, 930.0f};
constexpr float kHalf = 130.0f, kCorner = 18.0f, kBorder = 2.0f;

// A player at the origin looking along +z, the HUD's minimap frame, and the markers the test
// places.
class MinimapTest : public ::testing::Test {
 protected:
  MinimapTest() {
    engine.RegisterScene("Map", [this](Scene& s) {
      GameObject* body = s.CreateObject("Player");
      player = body->AddComponent<FpsPlayer>();
      player->cameraObject = s.CreateObject("MainCamera", body);
      player->cameraObject->transform.localPosition = {0.0f, 1.6f, 0.0f};
      enemies = s.CreateObject("Enemies");
      GameObject* frame = s.CreateObject("Minimap");
      frame->transform.SetPosition({kCentre, 0.0f});
      frame->AddComponent<RectTransform>()->size = {2 * kHalf, 2 * kHalf};
      auto* look = frame->AddComponent<Image>();
      look->cornerRadius = kCorner;
      look->borderWidth = kBorder;
      map = frame->AddComponent<Minimap>();
    });
    engine.LoadScene("Map");
    engine.ApplyPendingLoad();
  }

  GameObject* Enemy(Vec3 at) {
    GameObject* enemy = engine.CreateObject("Enemy", enemies);
    enemy->transform.SetPosition(at);
    GameObject* marker = engine.CreateObject("MinimapMarker", enemy);
    marker->AddComponent<MinimapMarker>();
    return marker;
  }
  // The shown dots' centres, from the frame's centre.
  std::vector<Vec2> Dots() const {
    std::vector<Vec2> at;
    for (const GameObject* dot : map->dots()) {
      if (dot->activeInHierarchy()) at.push_back(Vec2(dot->transform.position()) - kCentre);
    }
    return at;
  }
  // Whether the whole dot around `c` lies inside the frame's rounded outline, within its border.
  bool InsideFrame(Vec2 c) const {
    const float r = map->dotSize / 2.0f;
    const float half = kHalf - kBorder;
    const float corner = map->gameObject().GetComponent<Image>()->cornerRadius - kBorder;
    const Vec2 a = glm::abs(c);
    const Vec2 q = a - Vec2(half - corner);
    if (q.x <= 0.0f || q.y <= 0.0f) return a.x + r <= half + 1e-3f && a.y + r <= half + 1e-3f;
    return glm::length(q) + r <= corner + 1e-3f;
  }

  Engine engine;
  FpsPlayer* player = nullptr;
  GameObject* enemies = nullptr;
  Minimap* map = nullptr;
};

TEST_F(MinimapTest, AheadIsUpAndTheMapTurnsWithThePlayer) {
  Enemy({0.0f, 3.0f, 50.0f});
  engine.Frame();
  ASSERT_EQ(Dots().size(), 1u);
  const Vec2 ahead = Dots()[0];
  EXPECT_NEAR(ahead.x, 0.0f, 0.01f);
  EXPECT_GT(ahead.y, 20.0f) << "an enemy ahead is not above the centre";
  EXPECT_LT(ahead.y, kHalf - kBorder) << "50 m is within the map's range, not on its edge";

  // A quarter turn to the right: what was ahead is now on the left, as far from the centre.
  player->Turn(90.0f, 0.0f);
  engine.Frame();
  ASSERT_EQ(Dots().size(), 1u);
  EXPECT_NEAR(Dots()[0].x, -ahead.y, 0.01f);
  EXPECT_NEAR(Dots()[0].y, 0.0f, 0.01f);
  // Looking down a little does not move it; turned round, it lies behind, below the centre.
  player->Turn(90.0f, 30.0f);
  engine.Frame();
  EXPECT_NEAR(Dots()[0].x, 0.0f, 0.01f);
  EXPECT_NEAR(Dots()[0].y, -ahead.y, 0.01f);

  // The player walking up to it brings it nearer the centre.
  player->Turn(180.0f, -30.0f);
  player->transform().SetPosition({0.0f, 0.0f, 25.0f});
  engine.Frame();
  EXPECT_NEAR(Dots()[0].x, 0.0f, 0.01f);
  EXPECT_NEAR(Dots()[0].y, ahead.y / 2.0f, 0.01f);
}

// Beyond the range a dot sits on the edge in its own direction, the whole of it inside.
TEST_F(MinimapTest, AFarEnemySitsOnTheEdgeInsideTheFrame) {
  Enemy({0.0f, 0.0f, 600.0f});
  Enemy({-2000.0f, 0.0f, 0.0f});
  engine.Frame();
  const std::vector<Vec2> dots = Dots();
  ASSERT_EQ(dots.size(), 2u);
  const float edge = kHalf - kBorder - map->dotSize / 2.0f - map->gap;
  EXPECT_NEAR(dots[0].x, 0.0f, 0.01f);
  EXPECT_NEAR(dots[0].y, edge, 0.01f);
  EXPECT_NEAR(dots[1].x, -edge, 0.01f);
  EXPECT_NEAR(dots[1].y, 0.0f, 0.01f);
  for (const Vec2 d : dots)
    EXPECT_TRUE(InsideFrame(d)) << d.x << "," << d.y;
}

TEST_F(MinimapTest, NoDotLeavesTheFrame) {
  const Vec3 places[] = {
      {0, 0, 0},          {0, 0, 1},         {30, 0, 30},       {-80, 0, 80},
      {119, 0, 119},      {-119, 0, -119},   {121, 0, -120},    {1000, 0, 1000},
      {-1000, 0, 999},    {400, 0, -1},      {-3, 0, -4000},    {1e6f, 5, 2e6f},
      {118, 0, 60},       {60, 0, -118},     {-500, 0, 130},    {0.001f, 0, -1e5f},
  };
  for (const Vec3& p : places)
    Enemy(p);
  // The HUD's frame, and a round one, where the corners cut deepest.
  for (const float corner : {kCorner, kHalf}) {
    map->gameObject().GetComponent<Image>()->cornerRadius = corner;
    for (const float yaw : {0.0f, 37.0f, 45.0f, 90.0f, 200.0f, -10.0f}) {
      player->cameraObject->transform.SetRotation(EulerDegrees({0.0f, yaw, 0.0f}));
      engine.Frame();
      const std::vector<Vec2> dots = Dots();
      ASSERT_EQ(dots.size(), std::size(places));
      for (size_t i = 0; i < dots.size(); ++i) {
        EXPECT_TRUE(InsideFrame(dots[i])) << "place " << i << " at yaw " << yaw << ", corner "
                                          << corner << ": " << dots[i].x << "," << dots[i].y;
      }
    }
  }
}

TEST_F(MinimapTest, ADeadEnemysDotGoesAndTheDotsAreReused) {
  GameObject* first = Enemy({0.0f, 0.0f, 40.0f});
  Enemy({40.0f, 0.0f, 0.0f});
  GameObject* third = Enemy({-40.0f, 0.0f, 0.0f});
  engine.Frame();
  ASSERT_EQ(Dots().size(), 3u);
  const std::vector<GameObject*> made = map->dots();

  Minimap::RemoveMarker(first);
  engine.Frame();
  std::vector<Vec2> dots = Dots();
  ASSERT_EQ(dots.size(), 2u);
  for (const Vec2 d : dots)
    EXPECT_NEAR(d.y, 0.0f, 0.01f) << "the dead enemy ahead is still on the map";

  // A marker whose enemy is hidden is not on the map either.
  third->parent()->SetActive(false);
  engine.Frame();
  ASSERT_EQ(Dots().size(), 1u);
  EXPECT_GT(Dots()[0].x, 0.0f);

  // Frames go by and markers come back: the same dots serve, none is made again.
  third->parent()->SetActive(true);
  first->SetActive(true);
  for (int i = 0; i < 30; ++i)
    engine.Frame();
  EXPECT_EQ(Dots().size(), 3u);
  EXPECT_EQ(map->dots(), made);
}

// Without a player (between scenes, or the player gone) the map shows no dots.
TEST_F(MinimapTest, NoPlayerNoDots) {
  Enemy({0.0f, 0.0f, 40.0f});
  engine.Frame();
  ASSERT_EQ(Dots().size(), 1u);
  player->gameObject().SetActive(false);
  engine.Frame();
  EXPECT_TRUE(Dots().empty());
}

}  // namespace
}  // namespace scopeline
