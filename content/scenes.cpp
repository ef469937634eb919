#include "content/content.h"
#include "content/rifles.h"
#include "content/scenes/builders.h"
#include "content/scenes/controls.h"

namespace scopeline::content {

void RegisterScenes(Engine& engine) {
  RegisterAllTypes();
  // Its log is where a designer looks for a broken rifle table.
  ReportRifleFaults(engine);
  ConfigureLayers(engine);
  engine.RegisterScene(std::string(kFirstScene), BuildStudioSplash);
  engine.RegisterScene("GameTitle", BuildGameTitle);
  engine.RegisterScene("splashScene", BuildSplashScene);
  engine.RegisterScene("MainMenu", BuildMainMenu);
  engine.RegisterScene("LevelSelection", BuildLevelSelection);
  engine.RegisterScene("LoadingScene", BuildLoadingScene);
  engine.RegisterScene("GamePlay", BuildGamePlay);
  // The control layout on its own, until a mission scene carries it.
  engine.RegisterScene("ControlLayout", BuildControlLayout);
}

void CreateRunObjects(Engine& engine) {
  // What the studio splash and the title leave behind: each object keeps itself across scene
  // changes as it wakes, and the ads manager starts in a scene named like the title's, so it
  // asks for a rewarded video as it does there.
  engine.LoadSceneNow("GameTitle", [](Scene& scene) {
    AddProgressRecord(scene);
    AddToast(scene);
    AddAdsManager(scene);
  });
}

}  // namespace scopeline::content
