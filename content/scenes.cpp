#include "content/content.h"
#include "content/scenes/builders.h"
#include "state/preferences.h"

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
  // Each object wakes at once and keeps itself across scene changes, exactly as it does on the
  // way through the front screens.
  engine.CreateObject("Preferences")->AddComponent<Preferences>();
}

}  // namespace scopeline::content
