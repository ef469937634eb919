// The mission's minimap in play: a dot for each living soldier of the mission being played,
// where he stands in this very frame, and none for the dead or for other missions' soldiers.

#include <gtest/gtest.h>

#include "support/mission_fixture.h"
#include "platform/kit/minimap.h"

namespace scopeline {
namespace {

using testing::MissionTest;

class MinimapPlayTest : public MissionTest {
 public:
  Minimap& Map() const { return *engine.FindObjectOfType<Minimap>(); }
  std::vector<Vec2> Dots() const {
    std::vector<Vec2> at;
    const Vec3 centre = Map().transform().position();
    for (const GameObject* dot : Map().dots()) {
      if (dot->activeInHierarchy()) at.push_back(Vec2(dot->transform.position() - centre));
    }
    return at;
  }
  // Where the soldier should show, from the player's place and heading now.
  Vec2 Expected(const GameObject& enemy) const {
    const FpsPlayer& player = *FpsPlayer::instance;
    Vec3 ahead = player.cameraObject->transform.forward();
    ahead.y = 0.0f;
    ahead = glm::normalize(ahead);
    const Vec3 d = enemy.transform.position() - player.transform().position();
    return Map().MapPoint({glm::dot(d, Vec3(ahead.z, 0.0f, -ahead.x)), glm::dot(d, ahead)});
  }
  void ExpectEveryLivingSoldierShown(int mission) {
    size_t alive = 0;
    const std::vector<Vec2> dots = Dots();
    for (const GameObject* e : Enemies()) {
      if (Dead(*e)) continue;
      ++alive;
      const Vec2 want = Expected(*e);
      const bool shown = std::any_of(dots.begin(), dots.end(),
                                     [&](Vec2 d) { return glm::distance(d, want) < 0.05f; });
      EXPECT_TRUE(shown) << "mission " << mission << ": " << e->name << " has no dot at " << want.x
                         << "," << want.y;
    }
    EXPECT_EQ(dots.size(), alive) << "mission " << mission;
  }
};

TEST_F(MinimapPlayTest, EachLivingSoldierHasADotWhereHeStandsAndTheDeadNone) {
  for (const int m : {1, 23, 40}) {
    Play(m);
    Run(3);  // the soldiers walk their rounds: the dots follow them in the same frame
    ExpectEveryLivingSoldierShown(m);
    FpsPlayer::instance->Turn(70.0f, 0.0f);
    engine.Frame();
    ExpectEveryLivingSoldierShown(m);
    // A finger dragging the view round: the map has turned by the end of that same frame.
    const Vec3 before = FpsPlayer::instance->cameraObject->transform.forward();
    engine.input().TouchDown(1, {760.0f, 540.0f});
    engine.Frame();
    engine.input().TouchMove(1, {1060.0f, 540.0f});
    engine.Frame();
    engine.input().TouchUp(1, {1060.0f, 540.0f});
    ASSERT_GT(glm::length(FpsPlayer::instance->cameraObject->transform.forward() - before), 0.05f)
        << "the drag did not turn the view";
    ExpectEveryLivingSoldierShown(m);

    // Killed one after another (the last one's is the final shot, left to its own tests).
    for (GameObject* e : Enemies()) {
      if (EnemyLeft::instance->myenemiesleft == 1) break;
      if (auto* ragdoll = e->GetComponent<DamageReceiver>()) {
        ragdoll->ApplyDamage(1000, {}, {}, nullptr, true, false, nullptr, 0);
      } else {
        e->GetComponent<SimpleEnemy>()->TakeHit(1000);
      }
      engine.Frame();
      ExpectEveryLivingSoldierShown(m);
    }
    EXPECT_EQ(Dots().size(), 1u) << "mission " << m;
  }
}

}  // namespace
}  // namespace scopeline
