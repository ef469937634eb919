#include "content/scenes/builders.h"
#include "content/ui_builder.h"
#include "menus/main_menu_ui.h"
#include "menus/rewarded_video_point_manager.h"

namespace scopeline::content {

void BuildMainMenu(Scene& scene) {
  AddToast(scene);
  GameObject* canvas = Element(scene, nullptr, "Canvas", {960, 540}, {1920, 1080});
  auto* menu = canvas->AddComponent<MainMenuUI>();
  menu->BtnClickClip = {"BtnClickClip"};
  GameObject* mainPanel = Panel(scene, canvas, "MainmenuPanel");
  OpButton(scene, mainPanel, *menu, "btn_Play", {960, 200});

  // The rewarded-video points panel: the sentence with the points in it, the counter, and the
  // button that asks for a video.
  GameObject* points = Panel(scene, canvas, "Rewarded Video Point Panel", false);
  auto* manager = points->AddComponent<RewardedVideoPointManager>();
  manager->txt_RewardedVideoPoint = Label(scene, points, "txt_RewardedVideoPoint", "", {960, 640});
  manager->TotalRWP = Label(scene, points, "TotalRWP", "0", {1500, 900});
  OpButton(scene, points, *manager, "OnPressRewardedAdsPoints", {960, 360});
}

}  // namespace scopeline::content
