#include "menus/deduction_money.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "menus/main_menu_ui.h"
#include "platform/engine/engine.h"
#include "platform/i18n/localizer.h"
#include "screens/popup.h"
#include "services/google_ads.h"
#include "services/google_play_service.h"
#include "state/counts.h"
#include "state/keys.h"

namespace scopeline {

DeductionMoney* DeductionMoney::instance = nullptr;

namespace {

// The price fields the designers named after the first six rifles.
constexpr std::pair<std::string_view, int DeductionMoney::*> kPriceFields[] = {
    {"m24", &DeductionMoney::price_M24Gun},         {"Sks", &DeductionMoney::price_SksGun},
    {"minisniper", &DeductionMoney::price_MiniGun}, {"vss142", &DeductionMoney::price_VSS142Gun},
    {"awmr182", &DeductionMoney::price_Awmr182Gun}, {"vss199", &DeductionMoney::price_VSS199Gun},
};

bool Shown(const GameObject* panel) {
  return panel && panel->activeInHierarchy();
}

void FillPrices(Engine& engine, const std::vector<Text*>& labels, const std::vector<int>& prices,
                std::string_view what) {
  for (size_t i = 0; i < labels.size(); ++i) {
    if (i >= prices.size()) {
      engine.Log("shop: " + std::string(what) + " label " + std::to_string(i + 1) +
                 " has no price; it stays as it is");
      continue;
    }
    if (labels[i]) labels[i]->text = std::to_string(prices[i]);
  }
}

}  // namespace

const TypeInfo& DeductionMoney::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("DeductionMoney");
    t.Clip(&DeductionMoney::buyCoin)
        .Clip(&DeductionMoney::buyHealth)
        .Clip(&DeductionMoney::buyFail)
        .Op("DeductCoin", &DeductionMoney::DeductCoin)
        .Op("GiveCoin", &DeductionMoney::GiveCoin)
        .Op("TransferHealth", &DeductionMoney::TransferHealth)
        .Op("GiveGrenade", &DeductionMoney::GiveGrenade)
        .Op("WatchAddforGrendae", &DeductionMoney::WatchAddforGrendae)
        .Op("WatchVideoForGrenade", &DeductionMoney::WatchVideoForGrenade)
        .Op("GetCoinByRewardedVideoPoints", &DeductionMoney::GetCoinByRewardedVideoPoints)
        .Op("GetHealthByRewardedVideoPoints", &DeductionMoney::GetHealthByRewardedVideoPoints)
        .Instance([] { return instance; });
    return t;
  }();
  return type;
}

void DeductionMoney::Start() {
  instance = this;
  FillPrices(engine(), txt_CoinPrice, coinPrice, "coin pack");
  FillPrices(engine(), txt_HealthPrice, HealthPrice, "health pack");
}

void DeductionMoney::Update() {
  if (Shown(HealthPanel)) {
    isHealth = true;
  } else if (Shown(GunPanel)) {
    isGunPanel = true;
  } else {
    isHealth = false;
    isGrenade = false;
    isGunPanel = false;
  }
  SettingsStore& store = engine().store();
  if (store.GetInt(keys::kScore) <= 0) store.SetInt(keys::kScore, 0);
}

void DeductionMoney::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void DeductionMoney::DeductCoin(std::string Name) {
  SettingsStore& store = engine().store();
  coin = store.GetInt(keys::kScore);
  if (isGunPanel) {
    for (const RifleForSale& rifle : rifles) {
      if (Name != rifle.name) continue;
      const int price = PriceOf(rifle);
      if (store.GetInt(keys::kScore) < price) {
        Refuse("Game.Notice.NoEnoughCoin", CoinAnim);
      } else {
        coin -= price;
        store.SetInt(rifle.key, 1);
        Play(buyCoin);
        if (!rifle.achievement.empty()) ReportAchievement(engine(), rifle.achievement);
      }
      break;
    }
  }
  store.SetInt(keys::kScore, coin);
}

int DeductionMoney::PriceOf(const RifleForSale& rifle) const {
  for (const auto& [name, field] : kPriceFields)
    if (name == rifle.name) return this->*field;
  return rifle.price;
}

void DeductionMoney::AddCoins(SettingsStore& store, int value) {
  store.SetInt(keys::kScore, AddToCount(store.GetInt(keys::kScore), value));
}

void DeductionMoney::AddHealth(SettingsStore& store, int value) {
  store.SetInt(keys::kGiveHealth, AddToCount(store.GetInt(keys::kGiveHealth), value));
}

void DeductionMoney::GiveCoin(int value) { AddCoins(engine().store(), value); }

void DeductionMoney::TransferHealth(int value) { AddHealth(engine().store(), value); }

void DeductionMoney::GiveGrenade(int value2) {
  SettingsStore& store = engine().store();
  Grenade = AddToCount(store.GetInt(keys::kGrenade), value2);
  store.SetInt(keys::kGrenade, Grenade);
}

void DeductionMoney::WatchAddforGrendae() {
  GiveGrenade(1);
}

void DeductionMoney::WatchVideoForGrenade() {
  GoogleAds* ads = GoogleAds::instance;
  if (watching_) return;
  if (!ads) {
    if (MainMenuUI::instance) MainMenuUI::instance->adnotavailable();
    return;
  }
  watching_ = true;
  Engine& e = engine();
  const ComponentRef self(this);
  ads->ShowRewardedVideoFor(RewardedVideoType::Grenade, [&e, self](RewardOutcome how) {
    auto* shop = static_cast<DeductionMoney*>(self.Get(e));
    if (!shop) return;
    shop->watching_ = false;
    switch (how) {
      case RewardOutcome::kEarned:
        shop->WatchAddforGrendae();
        if (MainMenuUI::instance) MainMenuUI::instance->OneGrenade();
        return;
      case RewardOutcome::kClosedEarly:
        shop->Tell("Game.Notice.VideoNotFinished");
        return;
      case RewardOutcome::kNotAvailable:
        if (MainMenuUI::instance) MainMenuUI::instance->adnotavailable();
        return;
    }
  });
}

void DeductionMoney::GetCoinByRewardedVideoPoints(int CoinList) {
  Exchange(CoinList, coinPrice, coinReward, "coin pack", &DeductionMoney::GiveCoin, buyCoin);
}

void DeductionMoney::GetHealthByRewardedVideoPoints(int HealthList) {
  Exchange(HealthList, HealthPrice, HealthReward, "health pack", &DeductionMoney::TransferHealth,
           buyHealth);
}

void DeductionMoney::Exchange(int pack, const std::vector<int>& prices,
                              const std::vector<int>& rewards, std::string_view what,
                              void (DeductionMoney::*grant)(int), const AudioClip& done) {
  // A button numbered past the configured packs would read beyond the arrays: it buys nothing.
  if (pack < 1 || static_cast<size_t>(pack) > prices.size() ||
      static_cast<size_t>(pack) > rewards.size()) {
    engine().Log("shop: there is no " + std::string(what) + " " + std::to_string(pack) +
                 "; nothing exchanged");
    return;
  }
  GoogleAds* ads = GoogleAds::instance;
  if (!ads) {
    engine().Log("shop: no ads manager keeps the points; nothing exchanged");
    return;
  }
  const int32_t points = ads->GetRewardedVideoPoints();
  const int cost = prices[static_cast<size_t>(pack - 1)];
  if (points < cost) {
    Refuse("Game.Notice.NoEnoughRVP", RVPanim);
    return;
  }
  (this->*grant)(rewards[static_cast<size_t>(pack - 1)]);
  ads->SaveRewardedVideoPoints(points - cost);
  if (GameObject* canvas = engine().Find("Canvas")) {
    MainMenuUI* menu = canvas->GetComponent<MainMenuUI>();
    if (menu && menu->TotalRWP) menu->TotalRWP->text = std::to_string(ads->RewardedVideoPoint);
  }
  Play(done);
}

void DeductionMoney::Tell(std::string_view term) {
  if (Popup::instance) {
    Popup::instance->ShowToastMessage(engine().Service<Localizer>().Translate(term),
                                      Popup::ToastLength::Long);
  }
}

void DeductionMoney::Refuse(std::string_view term, Animator* counter) {
  Tell(term);
  Play(buyFail);
  if (counter) counter->SetTrigger("Set Warning");
}

void DeductionMoney::Play(const AudioClip& clip) {
  if (AS) AS->PlayOneShot(clip);
}

const TypeInfo& WeaponPrice::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("WeaponPrice");
    return t;
  }();
  return type;
}

void WeaponPrice::OnEnable() {
  // The shop's prices are read a moment after the label appears, once the scene has settled.
  Delay(0.02f, [this] { LoadWeaponPrice(); });
}

const DeductionMoney::RifleForSale* WeaponPrice::Rifle(DeductionMoney** shop) {
  const int number = static_cast<int>(weaponName);
  *shop = static_cast<DeductionMoney*>(shop_.Get(engine()));
  if (!*shop) {
    GameObject* holder = engine().Find("DeductionMoney");
    *shop = holder ? holder->GetComponent<DeductionMoney>() : nullptr;
    shop_ = *shop;
  }
  if (!*shop || number < 0 || number >= static_cast<int>((*shop)->rifles.size())) return nullptr;
  return &(*shop)->rifles[static_cast<size_t>(number)];
}

void WeaponPrice::LoadWeaponPrice() {
  DeductionMoney* shop = nullptr;
  const DeductionMoney::RifleForSale* rifle = Rifle(&shop);
  if (!rifle || !txt_WeaponPrice) return;
  Localizer& words = engine().Service<Localizer>();
  owned_ = engine().store().GetInt(rifle->key) == 1;
  if (owned_) {
    // Centred on its card: the coin beside the price is gone with it.
    txt_WeaponPrice->alignment = TextAlign::kCenter;
    txt_WeaponPrice->text = words.Translate("UI.Shop.Owned");
    return;
  }
  txt_WeaponPrice->text = FillPlaceholders(words.Translate("MainMenu.GunSelection.Price"),
                                           {std::to_string(shop->PriceOf(*rifle))});
}

void WeaponPrice::Update() {
  // A rifle bought while its label is shown: "Owned" at once. Ownership is never taken back.
  if (owned_) return;
  DeductionMoney* shop = nullptr;
  const DeductionMoney::RifleForSale* rifle = Rifle(&shop);
  if (rifle && engine().store().GetInt(rifle->key) == 1) LoadWeaponPrice();
}

}  // namespace scopeline
