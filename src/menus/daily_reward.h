#pragma once
// The reward chests: the daily chest of the daily bonus panel and the seven chests of the
// seven-day panel. Each keeps when it was last opened in the store, counts down its wait on the
// chest's label and opens its button again once the wait is over.

#include <cstdint>
#include <string_view>
#include <string>
#include <string_view>

#include "platform/engine/media.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"

namespace scopeline {

// The label of a closed chest with `secondsLeft` to wait: "1h 02m 05s" in English's `format`,
// whose {0}, {1}, {2} take the hours, the two-digit minutes and the two-digit seconds. Hours are
// not folded into days; the seconds are rounded, so 59.7 seconds left read "0h 00m 60s".
std::string ChestCountdownText(float secondsLeft, std::string_view format = "{0}h {1}m {2}s");

// What every chest shares: the time stamp of its last opening, the seconds left of its wait and
// the per-frame countdown.
class RewardChest : public Component {
 public:
  float MsToWait = 5000.0f;
  Text* ChestTimer = nullptr;
  Button* ChestButton = nullptr;
  uint64_t lastchestopen = 0;
  // Heard from the chest's audio source when the player opens it and it pays (a chest that only
  // starts its first wait opens in silence).
  AudioClip openSound;

  // Whether the wait is over; when it is, the label shows the ready text.
  virtual bool isChestReady() = 0;
  virtual void ChestClick() = 0;

  // While the chest is closed: the countdown, or the button opened once the wait is over.
  void Update() override;

 protected:
  // The store key of this chest's opening time.
  virtual std::string_view StampKey() const = 0;
  // Seconds of the wait left now; below 0 once it is over. An opening time later than the clock
  // (the clock turned back) counts as an opening now: the stamp is rewritten to now and the
  // whole wait runs from it, so turning the clock back never opens a chest twice.
  float SecondsLeft();
  // Reads the time of the last opening stored under `key` into lastchestopen. A missing or
  // unreadable stamp is logged and leaves lastchestopen as it was; returns whether it was read.
  bool LoadStamp(std::string_view key);
  // lastchestopen := now, stored under `key`.
  void StampNow(std::string_view key);
  void CloseButton();
};

// The daily chest: pays 2000 coins and goes back to the main menu, where a pop-up says what it
// paid.
class DailyReward : public RewardChest {
 public:
  SCOPELINE_COMPONENT(DailyReward)

  static constexpr int kCoins = 2000;

  GameObject* PaidPopup = nullptr;  // shown over the main menu after a paying opening
  Text* PaidText = nullptr;         // its message: the coins paid

  void Start() override;
  bool isChestReady() override;
  void ChestClick() override;
  // The pop-up's OK button.
  void PaidPopupOff();

 protected:
  std::string_view StampKey() const override;
};

// One chest of the seven-day panel; `day` (1 to 7) picks its keys and its rules. Day 1 pays at
// once and then weekly; days 2 to 7 start their first wait quietly when first shown and pay
// whenever they are ready after that.
class SevenDayChest : public RewardChest {
 public:
  static constexpr float kWeekMs = 604800000.0f;

  int CoinsGive = 0;
  GameObject* DailyBonusPopup = nullptr;
  Text* DailyValue = nullptr;
  // The card's look once claimed: the tick shown, the chest's picture open.
  GameObject* claimedTick = nullptr;
  Image* chestPicture = nullptr;
  Sprite closedChest = "chest";
  Sprite openChest = "chest_open";

  int day() const { return day_; }
  // Paid and waiting for its next opening (Day 1 weekly, days 2 to 7 once armed).
  bool claimed() const;

  void Start() override;
  void Update() override;
  bool isChestReady() override;
  void ChestClick() override;
  void PopupOff();

 protected:
  explicit SevenDayChest(int day) : day_(day) {}
  std::string_view StampKey() const override { return TimeKey(); }
  // The operations buttons and the console reach, under the chest's own type name.
  static TypeInfo MakeType(std::string name);

 private:
  std::string_view TimeKey() const;
  std::string_view ArmedKey() const;       // days 2 to 7
  std::string_view FirstStartKey() const;  // days 2 to 7
  void ShowPopup(std::string message);

  int day_;
};

#define SCOPELINE_SEVEN_DAY_CHEST(T, N) \
  class T : public SevenDayChest {      \
   public:                              \
    SCOPELINE_COMPONENT(T)              \
    T() : SevenDayChest(N) {}           \
  }

SCOPELINE_SEVEN_DAY_CHEST(DailyRewardPanelsDay1, 1);
SCOPELINE_SEVEN_DAY_CHEST(DailyRewardPanelsDay2, 2);
SCOPELINE_SEVEN_DAY_CHEST(DailyRewardPanelsDay3, 3);
SCOPELINE_SEVEN_DAY_CHEST(DailyRewardPanelsDay4, 4);
SCOPELINE_SEVEN_DAY_CHEST(DailyRewardPanelsDay5, 5);
SCOPELINE_SEVEN_DAY_CHEST(DailyRewardPanelsDay6, 6);
SCOPELINE_SEVEN_DAY_CHEST(DailyRewardPanelsDay7, 7);

#undef SCOPELINE_SEVEN_DAY_CHEST

}  // namespace scopeline
