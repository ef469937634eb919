/*
 * Passes the menu components to RegisterTypes as template arguments in a single call, so adding
 * one takes its header among the includes as well as its name in the list.
 */
#include "menus/types.h"

#include "menus/daily_reward.h"
#include "menus/deduction_money.h"
#include "menus/main_menu_ui.h"
#include "menus/rewarded_video_point_manager.h"
#include "menus/shop_tab.h"

namespace scopeline {

void RegisterMenusTypes() {
  RegisterTypes<DailyReward, DailyRewardPanelsDay1, DailyRewardPanelsDay2, DailyRewardPanelsDay3,
                DailyRewardPanelsDay4, DailyRewardPanelsDay5, DailyRewardPanelsDay6,
                DailyRewardPanelsDay7, DeductionMoney, WeaponPrice, MainMenuUI,
                RewardedVideoPointManager, ShopTab>();
}

}  // namespace scopeline
