// Every scene the game registers, built as the console's `load NAME` builds it: every button
// binding and every animation event must name an operation its target's type registers, and
// every component type in a scene must be in the console's registry.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content.h"
#include "platform/engine/engine.h"
#include "platform/engine/ui.h"
#include "platform/games/game_services.h"
#include "platform/games/game_services_screen.h"

namespace scopeline {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;

class SceneWiringTest : public ::testing::Test, public EngineObserver {
 protected:
  SceneWiringTest() {
    engine.AddObserver(this);
    content::ConfigureServices(engine);
    content::RegisterScenes(engine);
    content::CreateRunObjects(engine);
  }
  ~SceneWiringTest() override { engine.RemoveObserver(this); }
  void OnLog(std::string_view line) override { log.emplace_back(line); }

  void Build(const std::string& scene) {
    engine.LoadScene(scene);
    engine.ApplyPendingLoad();
  }

  // What cannot run among every live object, the run's survivors included, each line naming the
  // scene, the object and the operation or type.
  std::vector<std::string> Problems(const std::string& scene) const {
    std::vector<std::string> problems;
    engine.ForEachObject([&](GameObject& o) {
      if (!o.parent()) {
        for (const std::string& p : UnresolvedBindings(o))
          problems.push_back("scene " + scene + ": " + p);
      }
      for (const auto& c : o.components()) {
        const TypeInfo* type = c->typeInfo();
        if (type && TypeRegistry::Find(type->name()) != type) {
          problems.push_back("scene " + scene + ": " + o.Path() + ": component type " +
                             type->name() + " is not in the registry, so `call` cannot reach it");
        }
      }
      return true;
    });
    return problems;
  }

  Engine engine;
  std::vector<std::string> log;
};

TEST_F(SceneWiringTest, EveryBindingAndAnimationEventOfEverySceneResolves) {
  const std::vector<std::string> scenes = engine.SceneNames();
  EXPECT_THAT(scenes, Contains(std::string(content::kFirstScene)));
  EXPECT_THAT(scenes, Contains("GamePlay"));
  for (const std::string& scene : scenes) {
    Build(scene);
    ASSERT_EQ(engine.activeScene()->name(), scene);
    EXPECT_THAT(Problems(scene), IsEmpty());
  }
  // The engine's own check, run as each scene was built, agrees.
  for (const std::string& line : log)
    EXPECT_EQ(line.rfind("Scene '", 0), std::string::npos) << line;
}

TEST_F(SceneWiringTest, TheScreensThePlatformOpensAtRunTimeResolveToo) {
  Build("MainMenu");
  engine.Service<GameServicesClient>().ShowAchievementsUI();
  engine.Service<GameServicesClient>().ShowLeaderboardUI();
  ASSERT_NE(engine.Find(kGameServicesAchievementsScreen), nullptr);
  ASSERT_NE(engine.Find(kGameServicesLeaderboardScreen), nullptr);
  EXPECT_THAT(Problems("MainMenu"), IsEmpty());
}

}  // namespace
}  // namespace scopeline
