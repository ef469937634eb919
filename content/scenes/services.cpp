#include "content/data_files.h"
#include "content/scenes/builders.h"
#include "content/ui_builder.h"
#include "screens/popup.h"
#include "services/google_ads.h"
#include "services/google_play_service.h"

namespace scopeline::content {

GameObject* AddToast(Scene& scene) {
  // A dark pill near the bottom; it shows while one of its clips plays, fading in and out.
  GameObject* toast = Element(scene, nullptr, "Toast", {.at = {960, 160}, .size = {1100, 96}});
  Fill(toast, style::kToast, 48.0f, style::kPanelBorder, style::kBorder)->raycastTarget = false;
  Animator* anim = toast->AddComponent<Animator>();
  // The clips fade the line in, hold it and fade it out; the long one holds it longer.
  anim->clips.push_back({"toast_message", 2.0f, {}, 0.25f, 0.5f});
  anim->clips.push_back({"toast_message_long", 3.5f, {}, 0.25f, 0.5f});
  Text* text = Label(scene, toast, "textToastContent", "", {.size = {1040, 80}}, {.bold = true});
  auto* popup = toast->AddComponent<Popup>();
  popup->toastAnim = anim;
  popup->textToastContent = text;
  toast->AddComponent<AudioSource>();
  popup->toastSound = {"Toast"};
  return toast;
}

GameObject* AddAdsManager(Scene& scene) {
  GameObject* holder = scene.CreateObject("GoogleAds");
  auto* ads = holder->AddComponent<GoogleAds>();
  std::string error;
  const auto config = LoadJson("ads.json", error);
  if (!config) {
    scene.engine().Log("content: " + error);
    return holder;
  }
  ads->GoogleMobileAdsAppID = config->value("GoogleMobileAdsAppID", "");
  ads->inter = config->value("inter", "");
  ads->Video = config->value("Video", "");
  ads->maximumAdstouchcount = config->value("maximumAdstouchcount", 0);
  return holder;
}

}  // namespace scopeline::content
