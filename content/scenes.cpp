#include "content/content.h"
#include "content/scenes/builders.h"

namespace scopeline::content {

void RegisterScenes(Engine& engine) {
  engine.RegisterScene(std::string(kFirstScene), BuildStudioSplash);
  engine.RegisterScene("GameTitle", BuildGameTitle);
  engine.RegisterScene("splashScene", BuildSplashScene);
  engine.RegisterScene("MainMenu", BuildMainMenu);
  engine.RegisterScene("LevelSelection", BuildLevelSelection);
  engine.RegisterScene("LoadingScene", BuildLoadingScene);
  engine.RegisterScene("GamePlay", BuildGamePlay);
}

void CreateRunObjects(Engine& engine) {
  // Built in a scene of their own that goes at once: each object moves itself to the survivors
  // when it wakes, exactly as it does on the way through the front screens.
  engine.RegisterScene("RunObjects", [](Scene& scene) { AddProgressRecord(scene); });
  engine.LoadScene("RunObjects");
  engine.ApplyPendingLoad();
}

}  // namespace scopeline::content
