#pragma once
// The rewarded-video points panel: shows the player's points and asks for a video to earn more.

#include "platform/engine/object.h"
#include "platform/engine/ui.h"

namespace scopeline {

class RewardedVideoPointManager : public Component {
 public:
  SCOPELINE_COMPONENT(RewardedVideoPointManager)

  Text* txt_RewardedVideoPoint = nullptr;
  Text* TotalRWP = nullptr;

  // Refreshes the description (the points in yellow inside the translated sentence) and the
  // counter.
  void OnSetRewardedText();
  void OnPressRewardedAdsPoints();

  // While the panel is shown, the main menu's taps do not count towards an interstitial.
  void OnEnable() override;
  void OnDisable() override;
  // The counter follows the store every frame while the panel is shown, as the top bar's does,
  // so the two never disagree.
  void Update() override;
};

}  // namespace scopeline
