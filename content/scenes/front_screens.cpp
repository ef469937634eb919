#include "screens/back_key.h"
#include "screens/game_title.h"
#include "screens/loading_scene.h"
#include "screens/persist_across_scenes.h"
#include "screens/privacy_policy.h"
#include "screens/splash.h"
#include "screens/splash_scene.h"

#include <algorithm>
#include <cmath>

#include "content/data_files.h"
#include "content/scenes/builders.h"
#include "content/scenes/mission_layouts.h"
#include "content/scenes/notifications.h"
#include "content/scenes/world.h"
#include "content/ui_builder.h"
#include "mission/motion.h"
#include "platform/engine/world.h"
#include "services/google_play_service.h"
#include "state/chapters.h"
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
  return ConfiguredLink(scene, "privacyPolicy", true);
}

// The consent panel over the title, with its two buttons.
void AddPrivacyPolicy(Scene& scene, GameObject* canvas) {
  auto* policy = scene.CreateObject("PrivacyPolicy")->AddComponent<PrivacyPolicy>();
  policy->policyUrl = PrivacyPolicyLink(scene);
  GameObject* panel = Panel(scene, canvas, "PrivacyPolicyPan");
  GameObject* card = DialogCard(scene, panel, {1200, 640}, "UI.Privacy.Title");
  Backdrop(panel);
  Text* notice = Label(scene, card, "PrivacyNotice",
                       "We keep your progress on this device. Read how we use advertising data.",
                       {.at = {0, 60}, .size = {1140, 150}}, {.size = style::kSmallest});
  Localise(notice, "UI.Privacy.Notice");
  // The link reads as underlined amber text on the card.
  Button* link =
      ActionButton(scene, card, *policy, "btn_Policy", {.at = {0, -70}, .size = {520, 80}},
                   Look::kSecondary, "UI.Privacy.Link");
  Fill(&link->gameObject(), style::kLinkGround);
  Style(link->gameObject().GetComponent<Text>(),
        {.size = 34.0f, .color = style::kPrimary, .bold = true});
  Fill(Element(scene, &link->gameObject(), "Underline", {.at = {0, -22}, .size = {300, 3}}),
       style::kPrimary)
      ->raycastTarget = false;
  ActionButton(scene, card, *policy, "btn_Accept", {.at = {0, -210}, .size = {400, 120}},
               Look::kPrimary, "UI.Privacy.Accept");
  policy->PrivacyPolicyPan = panel;
}

// The title's landscape: this mission's world, the view circling slowly round the ground its
// enemies walk (once round in a minute and a half), from above the player's tower at first.
constexpr int kTitleMission = 25;
constexpr float kTitleTurnDegreesPerSecond = 4.0f;
constexpr float kTitleViewAboveDeck = 2.5f;

void AddTitleLandscape(Scene& scene) {
  Engine& engine = scene.engine();
  const std::vector<MissionLayout> layouts =
      LoadMissions([&](const std::string& line) { engine.Log(line); });
  if (layouts.size() < static_cast<size_t>(kTitleMission)) return;
  const MissionLayout& layout = layouts[static_cast<size_t>(kTitleMission - 1)];
  const MissionSite site = SiteOf(kTitleMission, ChapterOf(kTitleMission), layout);
  GameObject* landscape = scene.CreateObject("TitleLandscape");
  AddMissionWorld(scene, landscape, site);
  for (const CoverLayout& c : layout.cover)
    AddCover(scene, landscape, c, site.chapter);
  // The middle of the enemies' ground, or a little ahead of the tower in a mission without any.
  const float yaw = glm::radians(site.yaw);
  Vec3 middle = site.spawn + Vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * 30.0f;
  int points = 0;
  Vec3 sum(0.0f);
  for (const EnemyLayout& e : layout.enemies) {
    for (const Vec3& p : e.patrol) {
      sum += p;
      ++points;
    }
  }
  if (points > 0) middle = sum / static_cast<float>(points);
  middle.y = site.groundY;
  // The rotator turns its object about its own up: a level rig over the middle, carrying the
  // view round it, so the horizon stays level under the view's downward look.
  GameObject* rig = scene.CreateObject("TitleCamera", landscape);
  rig->transform.SetPosition(middle);
  rig->transform.SetRotation(EulerDegrees({0.0f, site.yaw, 0.0f}));
  rig->AddComponent<CameraRotator>()->speedRotatory = kTitleTurnDegreesPerSecond;
  const float radius =
      std::max(glm::length(Vec2(site.spawn.x - middle.x, site.spawn.z - middle.z)), 20.0f);
  const float height = site.spawn.y - site.groundY + kTitleViewAboveDeck;
  GameObject* view = scene.CreateObject("TitleView", rig);
  view->transform.localPosition = {0.0f, height, -radius};
  view->transform.localRotation =
      EulerDegrees({glm::degrees(std::atan2(height - 2.0f, radius)), 0.0f, 0.0f});
  view->AddComponent<Camera>();
}

}  // namespace

std::string ConfiguredLink(Scene& scene, std::string_view key, bool required) {
  std::string error;
  const auto links = LoadJson("links.json", error);
  if (!links) {
    scene.engine().Log("content: " + error);
    return {};
  }
  const auto link = links->find(key);
  if (link == links->end() && !required) return {};
  if (link == links->end() || !link->is_string()) {
    scene.engine().Log("content: links.json: \"" + std::string(key) + "\" must be a text");
    return {};
  }
  return link->get<std::string>();
}

void AddBackKey(Scene& scene, GameObject* quitOn) {
  auto* key = scene.CreateObject("BackKey")->AddComponent<BackKey>();
  if (!quitOn) return;
  GameObject* panel = Panel(scene, quitOn, "QuitPanel", {.hidden = true});
  GameObject* card = DialogCard(scene, panel, {1000, 560}, "UI.Quit.Title");
  TermLabel(scene, card, "QuitMessage", "UI.Quit.Body", {.at = {0, 40}, .size = {860, 120}});
  // Staying is the answer a stray press should give: it is the primary one.
  ActionButton(scene, card, *key, "Leave", {.at = {-200, -170}, .size = {340, 110}},
               Look::kSecondary, "UI.Quit.Yes");
  Button* stay = ActionButton(scene, card, *key, "Stay", {.at = {200, -170}, .size = {340, 110}},
                              Look::kPrimary, "UI.Quit.No");
  LeadsBack(panel, stay);
  key->quitPanel = panel;
}

GameObject* LeadsBack(GameObject* element, Button* button) {
  element->AddComponent<BackTarget>()->button = button;
  return element;
}

void BuildStudioSplash(Scene& scene) {
  AddProgressRecord(scene);
  GameObject* canvas =
      Element(scene, nullptr, "Canvas", {.at = kCanvasCentre, .size = kCanvasSize});
  Fill(canvas, style::kBlack)->raycastTarget = false;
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
  // The orientation check at the clip's start places the logo and the text's rectangle (a few
  // units above and below the middle) and scales them. The pictures are drawn at their own
  // sizes, so the two stand in a frame whose units are kSplashUnit canvas pixels: the address
  // then stands clear under the logo.
  constexpr float kSplashUnit = 3.0f;
  GameObject* frame = Element(scene, canvas, "SplashFrame", {});
  frame->transform.localScale = Vec3(kSplashUnit);
  GameObject* back = Element(scene, frame, "Back", {.size = {430, 430}});
  back->AddComponent<Image>()->sprite = "logo";
  splash->Back = back->GetComponent<RectTransform>();
  GameObject* text = Element(scene, frame, "Text", {.size = {1400, 100}});
  splash->Text = text->GetComponent<RectTransform>();
  splash->SplashText =
      Label(scene, text, "SplashText", "", {.size = {1400, 100}}, {.size = 64.0f, .bold = true});
}

void BuildGameTitle(Scene& scene) {
  AddNotificationObjects(scene);
  AddToast(scene);
  AddAdsManager(scene);
  scene.CreateObject("GooglePlayService")->AddComponent<GooglePlayService>();
  scene.CreateObject("PersistAcrossScenes")->AddComponent<PersistAcrossScenes>();
  GameObject* title = scene.CreateObject("GameTitle");
  auto* controller = title->AddComponent<GameTitle>();
  AddTitleLandscape(scene);
  GameObject* canvas =
      Element(scene, nullptr, "Canvas", {.at = kCanvasCentre, .size = kCanvasSize});
  Picture(scene, canvas, "Logo", "title", {.at = OnScreen({960, 720}), .size = {1000, 330}});
  ActionButton(scene, canvas, *controller, "loadSplashScreen",
               {.at = OnScreen({960, 250}), .size = {480, 140}}, Look::kPrimary, "UI.Start");
  AddPrivacyPolicy(scene, canvas);
  AddBackKey(scene, canvas);
}

void BuildSplashScene(Scene& scene) {
  scene.CreateObject("SplashScene")->AddComponent<SplashScene>();
  GameObject* canvas =
      Element(scene, nullptr, "Canvas", {.at = kCanvasCentre, .size = kCanvasSize});
  Fill(canvas, style::kGround)->raycastTarget = false;
  Picture(scene, canvas, "Background", "hold", {.size = kCanvasSize});
}

void BuildLoadingScene(Scene& scene) {
  scene.CreateObject("LoadingScene")->AddComponent<LoadingScene>();
  GameObject* canvas =
      Element(scene, nullptr, "Canvas", {.at = kCanvasCentre, .size = kCanvasSize});
  Fill(canvas, style::kGround)->raycastTarget = false;
  Picture(scene, canvas, "Landscape", "loading", {.size = kCanvasSize});
  Text* loading =
      Label(scene, canvas, "Loading", "LOADING", {.at = OnScreen({960, 130}), .size = {600, 70}},
            {.size = style::kHeading, .bold = true});
  Localise(loading, "UI.Loading");
  // The bar along the bottom: the scene moves on as soon as the mission is built.
  GameObject* track =
      Element(scene, canvas, "ProgressTrack", {.at = OnScreen({960, 70}), .size = {1600, 18}});
  Fill(track, style::kPanel, 9.0f, style::kPanelBorder, style::kBorder)->raycastTarget = false;
  Fill(Element(scene, track, "ProgressFill", {.size = {1596, 14}}), style::kPrimary, 7.0f)
      ->raycastTarget = false;
}

}  // namespace scopeline::content
