#pragma once
// The reward chests of the main menu: the daily chest and the seven-day chain. Their waits and
// payments come from content/data/chests.json.

#include "platform/engine/engine.h"

namespace scopeline::content {

// A panel "DaiyBonusPanel" (hidden) under `parent` holding the object "DailyReward": the chest's
// button with its DailyReward component and its label "ChestTimer". When `parent` carries the
// main menu's controller, the panel also gets its way back to the main menu.
void AddDailyChest(Scene& scene, GameObject* parent);

// The objects "DailyRewardPanelsDay1" ... "DailyRewardPanelsDay7" under `panel`, each the chest's
// button carrying the component of its name, its label "ChestTimer" and its popup
// "DailyBonusPopupDayN" (hidden) with the message "DailyValue" and the close button "PopupOff".
void AddSevenDayChests(Scene& scene, GameObject* panel);

}  // namespace scopeline::content
