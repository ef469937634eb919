#pragma once
// The shop: rifles bought with coins, coin and health packs exchanged for rewarded-video
// points, and the plain grants of coins, health items and grenades the menus use.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/media.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/store/settings_store.h"

namespace scopeline {

class DeductionMoney : public Component {
 public:
  SCOPELINE_COMPONENT(DeductionMoney)

  static DeductionMoney* instance;

  int coin = 0;
  int Grenade = 0;
  bool isHealth = false;
  bool isGrenade = false;
  bool isGunPanel = false;
  GameObject* HealthPanel = nullptr;
  GameObject* GunPanel = nullptr;
  GameObject* GrenadesPanel = nullptr;
  std::vector<Text*> txt_CoinPrice;
  std::vector<int> coinPrice;
  std::vector<int> coinReward;
  std::vector<Text*> txt_HealthPrice;
  std::vector<int> HealthPrice;
  std::vector<int> HealthReward;
  int price_M24Gun = 0;
  int price_SksGun = 0;
  int price_MiniGun = 0;
  int price_VSS142Gun = 0;
  int price_Awmr182Gun = 0;
  int price_VSS199Gun = 0;
  // Every rifle on sale, in the shop's order (the WeaponName numbers), as the rifle table lists
  // them. A rifle with a named price field above costs what that field says.
  struct RifleForSale {
    std::string name;         // the buy button's argument
    std::string key;          // the ownership key
    int price = 0;            // for a rifle with no named price field
    std::string achievement;  // empty: buying it earns nothing
  };
  std::vector<RifleForSale> rifles;
  Animator* CoinAnim = nullptr;
  Animator* RVPanim = nullptr;
  AudioSource* AS = nullptr;
  AudioClip buyCoin;
  AudioClip buyHealth;
  AudioClip buyFail;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void DeductCoin(std::string Name);
  void GiveCoin(int value);
  void TransferHealth(int value);
  // The grants themselves, for a scene with no shop in it (the mission's video offers).
  static void AddCoins(SettingsStore& store, int value);
  static void AddHealth(SettingsStore& store, int value);
  void GiveGrenade(int value2);
  // Adds one grenade: the reward of the grenade offer's video.
  void WatchAddforGrendae();
  // The grenade offer's button: a rewarded video, paid with a grenade when watched to the end.
  void WatchVideoForGrenade();
  void GetCoinByRewardedVideoPoints(int CoinList);
  void GetHealthByRewardedVideoPoints(int HealthList);
  // The price of rifle `rifle` of `rifles`.
  int PriceOf(const RifleForSale& rifle) const;

 private:
  // Pack `pack` (from 1) for points: its price from `prices`, its reward from `rewards` given by
  // `grant`, `done` played once it is paid.
  void Exchange(int pack, const std::vector<int>& prices, const std::vector<int>& rewards,
                std::string_view what, void (DeductionMoney::*grant)(int), const AudioClip& done);
  // The toast of `term`, the fail sound and the warning on `counter`.
  void Refuse(std::string_view term, Animator* counter);
  void Play(const AudioClip& clip);
  void Tell(std::string_view term);
  bool watching_ = false;
};

// The rifles of the shop, by the names and numbers of their keys: their places in
// DeductionMoney::rifles. A rifle added to the table after these six takes the next number.
enum class WeaponName { m24 = 0, Sks = 1, minisniper = 2, vss142 = 3, awmr182 = 4, vss199 = 5 };

// Writes a rifle's price into its label whenever the label is shown; a rifle the player owns
// reads "Owned" instead, from the frame it is bought.
class WeaponPrice : public Component {
 public:
  SCOPELINE_COMPONENT(WeaponPrice)

  WeaponName weaponName = WeaponName::m24;
  Text* txt_WeaponPrice = nullptr;

  void OnEnable() override;
  void Update() override;

 private:
  void LoadWeaponPrice();
  // The shop and this label's rifle on it, or null when there is none.
  const DeductionMoney::RifleForSale* Rifle(DeductionMoney** shop);
  ComponentRef shop_;  // found once, by the shop's object name
  bool owned_ = false;
};

}  // namespace scopeline
