#include "screens/front_screens.h"

#include "content/scenes/builders.h"
#include "content/ui_builder.h"
#include "services/google_play_service.h"
#include "state/preferences.h"

namespace scopeline::content {

GameObject* AddProgressRecord(Scene& scene) {
  GameObject* o = scene.CreateObject("Preferences");
  o->AddComponent<Preferences>();
  return o;
}

void BuildStudioSplash(Scene& scene) {
  AddProgressRecord(scene);
  GameObject* canvas = Element(scene, nullptr, "Canvas", {960, 540}, {1920, 1080});
  GameObject* splash = scene.CreateObject("Splash");
  Animator* anim = splash->AddComponent<Animator>();
  // The studio's animation; its last event moves on to the title.
  anim->clips.push_back({"Splash", 3.0f, {{3.0f, "TitleEnd", std::string("GameTitle")}}});
  splash->AddComponent<AudioSource>();
  splash->AddComponent<Splash>();
  Label(scene, canvas, "SplashText", "", {960, 470});
  Element(scene, canvas, "Back", {960, 569}, {512, 512})->AddComponent<Image>()->sprite = "logo";
}

void BuildGameTitle(Scene& scene) {
  AddToast(scene);
  AddAdsManager(scene);
  scene.CreateObject("GooglePlayService")->AddComponent<GooglePlayService>();
  GameObject* title = scene.CreateObject("GameTitle");
  auto* controller = title->AddComponent<GameTitle>();
  GameObject* canvas = Element(scene, nullptr, "Canvas", {960, 540}, {1920, 1080});
  Element(scene, canvas, "Logo", {960, 700}, {900, 300})->AddComponent<Image>()->sprite = "title";
  OpButton(scene, canvas, *controller, "loadSplashScreen", {960, 260});
}

void BuildSplashScene(Scene& scene) {
  scene.CreateObject("SplashScene")->AddComponent<SplashScene>();
  GameObject* canvas = Element(scene, nullptr, "Canvas", {960, 540}, {1920, 1080});
  Element(scene, canvas, "Background", {960, 540}, {1920, 1080})->AddComponent<Image>()->sprite =
      "hold";
}

void BuildLoadingScene(Scene& scene) {
  scene.CreateObject("LoadingScene")->AddComponent<LoadingScene>();
  GameObject* canvas = Element(scene, nullptr, "Canvas", {960, 540}, {1920, 1080});
  Label(scene, canvas, "Loading", "LOADING", {960, 140});
}

}  // namespace scopeline::content
