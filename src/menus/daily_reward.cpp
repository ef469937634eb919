/*
 * Runs timed reward chests from one saved tick stamp per chest. Start loads the stamp, which the
 * wait is measured from, and closes the button while the wait lasts; Update then asks isChestReady
 * each frame and rewrites the countdown until the button opens. ChestClick stamps the new opening
 * and closes the button again. The button's interactable flag is the open or closed state these
 * steps share. The seven-day chests add stored flags that tell a first silent wait from one that
 * ends in a payment.
 */
#include "menus/daily_reward.h"

#include <cmath>
#include <limits>
#include <optional>

#include "menus/deduction_money.h"
#include "menus/main_menu_ui.h"
#include "platform/engine/engine.h"
#include "platform/i18n/localizer.h"
#include "state/keys.h"

namespace scopeline {

namespace {

constexpr std::string_view kReadyTerm = "MainMenu.DailyRewarde.ReadyText";
constexpr std::string_view kYouGetCoinsTerm = "MainMenu.YouGetCoins";
// The later days of the chain say it in their own words.
constexpr std::string_view kChainReadyTerm = "MainMenu.SevenDay.Ready";
constexpr std::string_view kChainCoinsTerm = "MainMenu.SevenDay.YouGotCoins";
constexpr std::string_view kCountdownTerm = "UI.Countdown";

// Float to a 32-bit integer, truncating toward zero; out of range (an absurd wait) saturates
// instead of being undefined.
int32_t TruncateToInt(float v) {
  if (std::isnan(v)) return 0;
  // 2147483648.0f is 2^31, which a float holds exactly; the largest int32, 2147483647, would round
  // up to it, so the bound is tested with >= before the cast.
  if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// At least two digits, as the label's "00" format.
std::string TwoDigits(int64_t n) {
  const bool negative = n < 0;
  std::string digits = std::to_string(negative ? -n : n);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return negative ? "-" + digits : digits;
}

// Plain unsigned decimal digits only; anything else, or a number beyond 64 bits, is no stamp.
std::optional<uint64_t> ParseStamp(std::string_view text) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, since unsigned overflow would wrap silently to a wrong but
    // plausible stamp.
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

void PayCoins(int value) {
  if (DeductionMoney::instance) DeductionMoney::instance->GiveCoin(value);
}

}  // namespace

// Takes the whole hours off first, then the minutes, and rounds only the seconds: 3725 gives 1, 02
// and 05. Rounding can carry twice: 3599.7 starts as 0 hours, 59 minutes and 60 seconds and ends
// as 1, 00 and 00.
std::string ChestCountdownText(float secondsLeft, std::string_view format) {
  float s = secondsLeft;
  int32_t h = TruncateToInt(s) / 3600;
  s = s - static_cast<float>(h * 3600);
  int32_t m = TruncateToInt(s) / 60;
  int32_t seconds = TruncateToInt(std::round(std::fmod(s, 60.0f)));
  // The last half second of a minute rounds up to a whole one: a clock shows 1m 00s there,
  // never 0m 60s.
  if (seconds >= 60) {
    seconds -= 60;
    if (++m >= 60) {
      m -= 60;
      ++h;
    }
  }
  return FillPlaceholders(format, {std::to_string(h), TwoDigits(m), TwoDigits(seconds)});
}

// ---- what every chest shares ----

float RewardChest::SecondsLeft() {
  const auto now = static_cast<uint64_t>(engine().clock().NowTicks());
  if (lastchestopen > now) {
    // Left as it was, the unsigned difference would wrap to a huge elapsed time and open the
    // chest at once, again after every claim.
    engine().Log(std::string(gameObject().name) + ": the last opening is later than the clock; " +
                 "counted as an opening now");
    StampNow(StampKey());
  }
  const uint64_t elapsedTicks = now - lastchestopen;
  // A tick is 100 ns, so 10000 make a millisecond: with a wait of 5000, 20000000 elapsed ticks are
  // 2000 ms and leave 3 seconds. Near a full week a float steps by 64 ms, so the end of a weekly
  // wait is only that exact.
  const uint64_t elapsedMs = elapsedTicks / 10000u;
  const auto converted = static_cast<float>(static_cast<double>(elapsedMs));
  return (MsToWait - converted) / 1000.0f;
}

bool RewardChest::LoadStamp(std::string_view key) {
  const std::string& stored = engine().store().GetString(key);
  const std::optional<uint64_t> stamp = ParseStamp(stored);
  if (!stamp) {
    engine().Log(std::string(gameObject().name) + ": \"" + std::string(key) +
                 "\" holds no opening time (\"" + stored + "\"); the chest counts as ready");
    return false;
  }
  lastchestopen = *stamp;
  return true;
}

void RewardChest::StampNow(std::string_view key) {
  lastchestopen = static_cast<uint64_t>(engine().clock().NowTicks());
  engine().store().SetString(key, std::to_string(lastchestopen));
}

void RewardChest::CloseButton() {
  if (ChestButton) ChestButton->interactable = false;
}

void RewardChest::Update() {
  if (!ChestButton || ChestButton->interactable) return;
  // isChestReady puts the ready text on the label itself, so the countdown below must not run
  // after it in the same frame.
  if (isChestReady()) {
    ChestButton->interactable = true;
    return;
  }
  if (ChestTimer)
    ChestTimer->text = ChestCountdownText(SecondsLeft(),
                                          engine().Service<Localizer>().Translate(kCountdownTerm));
}

// ---- the daily chest ----

const TypeInfo& DailyReward::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("DailyReward");
    t.Op("ChestClick", &DailyReward::ChestClick)
        .Op("PaidPopupOff", &DailyReward::PaidPopupOff)
        .Clip(&RewardChest::openSound);
    return t;
  }();
  return type;
}

std::string_view DailyReward::StampKey() const {
  return keys::kLastChestOpen;
}

void DailyReward::Start() {
  ChestButton = gameObject().GetComponent<Button>();
  // Without a readable stamp the button stays as the scene set it; if it is interactable, Update
  // leaves it alone until the first click.
  if (!LoadStamp(keys::kLastChestOpen)) return;
  if (!isChestReady()) CloseButton();
}

bool DailyReward::isChestReady() {
  if (SecondsLeft() < 0.0f) {
    if (ChestTimer) ChestTimer->text = engine().Service<Localizer>().Translate(kReadyTerm);
    return true;
  }
  return false;
}

// The stamp and the closing belong together: a button closed on an old stamp would be opened again
// by the next Update, whose SecondsLeft would still be below zero.
void DailyReward::ChestClick() {
  StampNow(keys::kLastChestOpen);
  CloseButton();
  PayCoins(kCoins);
  // Heard before the panel closes over the chest.
  PlayOneShotOn(gameObject(), openSound);
  if (MainMenuUI::instance) MainMenuUI::instance->BacktoMainMenuPan();
  if (PaidText) {
    PaidText->text = FillPlaceholders(engine().Service<Localizer>().Translate(kYouGetCoinsTerm),
                                      {std::to_string(kCoins)});
  }
  if (PaidPopup) PaidPopup->SetActive(true);
}

void DailyReward::PaidPopupOff() {
  if (PaidPopup) PaidPopup->SetActive(false);
}

// ---- the seven-day chests ----

TypeInfo SevenDayChest::MakeType(std::string name) {
  TypeInfo t(std::move(name));
  t.Op("ChestClick", &SevenDayChest::ChestClick).Op("PopupOff", &SevenDayChest::PopupOff)
      .Clip(&RewardChest::openSound);
  return t;
}

std::string_view SevenDayChest::TimeKey() const {
  return keys::kLastChestOpenDay[static_cast<size_t>(day_ - 1)];
}
// Days 2 to 7 use indexes 0 to 5 here; day 1 has no such flag and would index out of range, so
// callers branch on day_ first.
std::string_view SevenDayChest::ArmedKey() const {
  return keys::kValueOnceSet[static_cast<size_t>(day_ - 2)];
}
std::string_view SevenDayChest::FirstStartKey() const {
  return keys::kCallchestonce[static_cast<size_t>(day_ - 2)];
}

void SevenDayChest::Start() {
  ChestButton = gameObject().GetComponent<Button>();
  SettingsStore& store = engine().store();
  if (day_ == 1) {
    if (!LoadStamp(TimeKey())) return;
    // MsToWait is not saved, so the weekly wait is derived again from the paid flag at each start;
    // until day 1 has paid, the wait set on the component applies.
    if (store.GetInt(keys::kNewValueDay1) == 1) MsToWait = kWeekMs;
  } else {
    // The first showing opens the chest quietly, so its first wait starts now.
    if (store.GetInt(ArmedKey()) != 1 && store.GetInt(FirstStartKey()) != 1) {
      // This flag keeps a later start, even one during the first wait, from stamping again and
      // beginning the wait anew.
      store.SetInt(FirstStartKey(), 1);
      ChestClick();
    }
    if (!LoadStamp(TimeKey())) return;
  }
  if (!isChestReady()) CloseButton();
}

// For days 2 to 7 a closed button is not enough: during the first wait the armed flag is still
// unset, so no tick shows. Once isChestReady has set it, this class does not clear it, so later
// closed spells count as claimed.
bool SevenDayChest::claimed() const {
  if (!ChestButton || ChestButton->interactable) return false;
  const SettingsStore& store = engine().store();
  return day_ == 1 ? store.GetInt(keys::kNewValueDay1) == 1 : store.GetInt(ArmedKey()) == 1;
}

void SevenDayChest::Update() {
  // The base goes first, so a chest whose wait ends in this frame loses its tick and open picture
  // at once.
  RewardChest::Update();
  const bool paid = claimed();
  if (claimedTick && claimedTick->activeSelf() != paid) claimedTick->SetActive(paid);
  if (chestPicture) {
    const Sprite& shown = paid ? openChest : closedChest;
    if (chestPicture->sprite != shown) chestPicture->sprite = shown;
  }
}

bool SevenDayChest::isChestReady() {
  if (!(SecondsLeft() < 0.0f)) return false;
  if (day_ == 1) {
    if (ChestTimer) ChestTimer->text = engine().Service<Localizer>().Translate(kReadyTerm);
  } else {
    if (ChestTimer) ChestTimer->text = engine().Service<Localizer>().Translate(kChainReadyTerm);
    // Readiness arms the chest: from the first finished wait on, ChestClick takes its paying
    // branch.
    engine().store().SetInt(ArmedKey(), 1);
  }
  return true;
}

void SevenDayChest::ChestClick() {
  StampNow(TimeKey());
  CloseButton();
  SettingsStore& store = engine().store();
  if (day_ == 1) {
    PayCoins(CoinsGive);
    const std::string format = engine().Service<Localizer>().Translate(kYouGetCoinsTerm);
    ShowPopup(FillPlaceholders(format, {std::to_string(CoinsGive)}));
    store.SetInt(keys::kNewValueDay1, 1);
    MsToWait = kWeekMs;
  } else if (store.GetInt(ArmedKey()) == 1) {
    const std::string format = engine().Service<Localizer>().Translate(kChainCoinsTerm);
    ShowPopup(FillPlaceholders(format, {std::to_string(CoinsGive)}));
    PayCoins(CoinsGive);
  } else {
    return;  // the first showing's quiet opening: nothing paid, nothing heard
  }
  PlayOneShotOn(gameObject(), openSound);
}

void SevenDayChest::ShowPopup(std::string message) {
  if (DailyBonusPopup) DailyBonusPopup->SetActive(true);
  if (DailyValue) DailyValue->text = std::move(message);
}

void SevenDayChest::PopupOff() {
  if (DailyBonusPopup) DailyBonusPopup->SetActive(false);
}

// #T turns the class name into the type name, so the two cannot drift apart, and each class gets a
// static of its own.
#define SCOPELINE_SEVEN_DAY_TYPE(T)                           \
  const TypeInfo& T::Type() {                                 \
    static const TypeInfo type = SevenDayChest::MakeType(#T); \
    return type;                                              \
  }

SCOPELINE_SEVEN_DAY_TYPE(DailyRewardPanelsDay1)
SCOPELINE_SEVEN_DAY_TYPE(DailyRewardPanelsDay2)
SCOPELINE_SEVEN_DAY_TYPE(DailyRewardPanelsDay3)
SCOPELINE_SEVEN_DAY_TYPE(DailyRewardPanelsDay4)
SCOPELINE_SEVEN_DAY_TYPE(DailyRewardPanelsDay5)
SCOPELINE_SEVEN_DAY_TYPE(DailyRewardPanelsDay6)
SCOPELINE_SEVEN_DAY_TYPE(DailyRewardPanelsDay7)

#undef SCOPELINE_SEVEN_DAY_TYPE

}  // namespace scopeline
