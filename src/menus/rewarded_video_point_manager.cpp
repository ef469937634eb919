/*
 * Fills the panel's sentence and counter from GoogleAds, and passes the button's press on as a
 * request for a points video. OnEnable writes both texts and then raises isRewardedAdsShow; Update
 * keeps only the counter current, and OnDisable lowers the flag again. GoogleAds::instance is
 * tested before each use.
 */
#include "menus/rewarded_video_point_manager.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/i18n/localizer.h"
#include "services/google_ads.h"

namespace scopeline {

const TypeInfo& RewardedVideoPointManager::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("RewardedVideoPointManager");
    t.Op("OnSetRewardedText", &RewardedVideoPointManager::OnSetRewardedText)
        .Op("OnPressRewardedAdsPoints", &RewardedVideoPointManager::OnPressRewardedAdsPoints);
    return t;
  }();
  return type;
}

void RewardedVideoPointManager::OnSetRewardedText() {
  GoogleAds* ads = GoogleAds::instance;
  const std::string sentence =
      engine().Service<Localizer>().Translate("MainMenu.RewardedVideoPanel.Description.2");
  // Without GoogleAds the sentence is still translated and filled, with 0; a store of 12 gives
  // "<color=yellow>12</color>".
  const int32_t stored = ads ? ads->GetRewardedVideoPoints() : 0;
  const std::string span = "<color=yellow>" + std::to_string(stored) + "</color>";
  if (txt_RewardedVideoPoint) txt_RewardedVideoPoint->text = FillPlaceholders(sentence, {span});
  if (TotalRWP) TotalRWP->text = std::to_string(ads ? ads->RewardedVideoPoint : 0);
}

void RewardedVideoPointManager::OnPressRewardedAdsPoints() {
  if (GoogleAds::instance)
    GoogleAds::instance->ShowRewardedVideo(RewardedVideoType::RewardedVideoPoint);
}

void RewardedVideoPointManager::OnEnable() {
  OnSetRewardedText();
  if (GoogleAds::instance) GoogleAds::instance->isRewardedAdsShow = true;
}

void RewardedVideoPointManager::Update() {
  GoogleAds* ads = GoogleAds::instance;
  if (!TotalRWP || !ads) return;
  const std::string shown = std::to_string(ads->GetRewardedVideoPoints());
  // Assigns only when the digits differ, so an unchanged total costs a comparison and no text
  // write.
  if (TotalRWP->text != shown) TotalRWP->text = shown;
}

void RewardedVideoPointManager::OnDisable() {
  if (GoogleAds::instance) GoogleAds::instance->isRewardedAdsShow = false;
}

}  // namespace scopeline
