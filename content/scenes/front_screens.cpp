#include "screens/front_screens.h"

#include "content/data_files.h"
#include "content/scenes/builders.h"
#include "content/scenes/notifications.h"
#include "content/ui_builder.h"
#include "services/google_play_service.h"
#include "state/preferences.h"

namespace scopeline::content {

GameObject* AddProgressRecord(Scene& scene) {
  GameObject* o = scene.CreateObject("Preferences");
  o->AddComponent<Preferences>();
  return o;
}

namespace {

// The studio's web address as the splash types it: the final word letter by letter between the
// fixed prefix and suffix.
constexpr const char* kAddressPrefix = "www.";
constexpr const char* kStudioWord = "vantorrel";
constexpr const char* kAddressSuffix = ".com";

// The splash's timeline, in seconds: the background sound and the layout at once, the typing
// one letter a step, a backspace step, the title sound and the move to the title.
constexpr float kTypingStart = 0.45f;
constexpr float kTypingStep = 0.12f;
constexpr float kBackspaceAt = 1.9f;
constexpr float kTitleSoundAt = 2.6f;
constexpr float kSplashLength = 3.5f;

AnimationClip SplashClip() {
  AnimationClip clip{"Splash", kSplashLength, {}};
  clip.events.push_back({0.0f, "PlayBackGroundMusic", {}});
  clip.events.push_back({0.0f, "ScreenOrienationCheck", {}});
  const std::string word = kStudioWord;
  for (size_t typed = 1; typed <= word.size(); ++typed) {
    const float at = kTypingStart + kTypingStep * static_cast<float>(typed - 1);
    clip.events.push_back({at, "Games", word.substr(0, typed)});
  }
  clip.events.push_back({kBackspaceAt, "Backspace", {}});
  clip.events.push_back({kTitleSoundAt, "SplashEnd", {}});
  clip.events.push_back({kSplashLength, "TitleEnd", std::string("GameTitle")});
  return clip;
}

// The privacy document's address from links.json; empty (and logged) when the file is broken.
std::string PrivacyPolicyLink(Scene& scene) {
  std::string error;
  const auto links = LoadJson("links.json", error);
  if (!links) {
    scene.engine().Log("content: " + error);
    return {};
  }
  const auto link = links->find("privacyPolicy");
  if (link == links->end() || !link->is_string()) {
    scene.engine().Log("content: links.json: \"privacyPolicy\" must be a text");
    return {};
  }
  return link->get<std::string>();
}

// The consent panel over the title, with its two buttons.
void AddPrivacyPolicy(Scene& scene, GameObject* canvas) {
  auto* policy = scene.CreateObject("PrivacyPolicy")->AddComponent<PrivacyPolicy>();
  policy->policyUrl = PrivacyPolicyLink(scene);
  GameObject* panel = Panel(scene, canvas, "PrivacyPolicyPan");
  Label(scene, panel, "PrivacyNotice",
        "We keep your progress on this device. Read how we use advertising data.", {960, 620});
  OpButton(scene, panel, *policy, "btn_Policy", {760, 380});
  OpButton(scene, panel, *policy, "btn_Accept", {1160, 380});
  policy->PrivacyPolicyPan = panel;
}

}  // namespace

void BuildStudioSplash(Scene& scene) {
  AddProgressRecord(scene);
  GameObject* canvas = Element(scene, nullptr, "Canvas", kCanvasCentre, kCanvasSize);
  GameObject* splashObject = scene.CreateObject("Splash");
  splashObject->AddComponent<Animator>()->clips.push_back(SplashClip());
  splashObject->AddComponent<AudioSource>();
  auto* splash = splashObject->AddComponent<Splash>();
  splash->addressPrefix = kAddressPrefix;
  splash->finalWord = kStudioWord;
  splash->addressSuffix = kAddressSuffix;
  // Each clip is named after its field, so the console prints `sound KeySound`.
  splash->KeySound = {"KeySound"};
  splash->KeySoundEnd = {"KeySoundEnd"};
  splash->BackSpace = {"BackSpace"};
  splash->BackGroundSFX = {"BackGroundSFX"};
  splash->Title = {"Title"};
  // The logo and the text's rectangle sit around the middle; the orientation check at the
  // clip's start sets their final places and scales.
  GameObject* back = Element(scene, canvas, "Back", {960, 569}, {1024, 1024});
  back->AddComponent<Image>()->sprite = "logo";
  splash->Back = back->GetComponent<RectTransform>();
  GameObject* text = Element(scene, canvas, "Text", {960, 457}, {1600, 160});
  splash->Text = text->GetComponent<RectTransform>();
  splash->SplashText = Label(scene, text, "SplashText", "", {960, 457});
}

void BuildGameTitle(Scene& scene) {
  AddNotificationObjects(scene);
  AddToast(scene);
  AddAdsManager(scene);
  scene.CreateObject("GooglePlayService")->AddComponent<GooglePlayService>();
  scene.CreateObject("PersistAcrossScenes")->AddComponent<PersistAcrossScenes>();
  GameObject* title = scene.CreateObject("GameTitle");
  auto* controller = title->AddComponent<GameTitle>();
  GameObject* canvas = Element(scene, nullptr, "Canvas", kCanvasCentre, kCanvasSize);
  Element(scene, canvas, "Logo", {960, 700}, {900, 300})->AddComponent<Image>()->sprite = "title";
  OpButton(scene, canvas, *controller, "loadSplashScreen", {960, 260});
  AddPrivacyPolicy(scene, canvas);
}

void BuildSplashScene(Scene& scene) {
  scene.CreateObject("SplashScene")->AddComponent<SplashScene>();
  GameObject* canvas = Element(scene, nullptr, "Canvas", kCanvasCentre, kCanvasSize);
  Element(scene, canvas, "Background", kCanvasCentre, kCanvasSize)->AddComponent<Image>()->sprite =
      "hold";
}

void BuildLoadingScene(Scene& scene) {
  scene.CreateObject("LoadingScene")->AddComponent<LoadingScene>();
  GameObject* canvas = Element(scene, nullptr, "Canvas", kCanvasCentre, kCanvasSize);
  Label(scene, canvas, "Loading", "LOADING", {960, 140});
}

}  // namespace scopeline::content
