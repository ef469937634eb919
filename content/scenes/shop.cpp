#include "content/scenes/shop.h"

#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "content/data_files.h"
#include "content/models.h"
#include "content/ui_builder.h"
#include "menus/deduction_money.h"
#include "state/keys.h"

namespace scopeline::content {

namespace {

struct RifleSlot {
  std::string_view name;
  int DeductionMoney::*price;
};

// By WeaponName number.
constexpr RifleSlot kRifleSlots[] = {
    {keys::kM24, &DeductionMoney::price_M24Gun},
    {keys::kSks, &DeductionMoney::price_SksGun},
    {keys::kMinisniper, &DeductionMoney::price_MiniGun},
    {keys::kVss142, &DeductionMoney::price_VSS142Gun},
    {keys::kAwmr182, &DeductionMoney::price_Awmr182Gun},
    {keys::kVss199, &DeductionMoney::price_VSS199Gun},
};

struct Pack {
  int price = 0;
  int reward = 0;
};

struct ShopData {
  int rifles[std::size(kRifleSlots)] = {};
  std::vector<Pack> coinPacks;
  std::vector<Pack> healthPacks;
};

bool ReadCount(const nlohmann::json& j, std::string_view field, int& out) {
  const auto it = j.find(field);
  if (it == j.end() || !it->is_number_integer()) return false;
  const auto v = it->get<int64_t>();
  if (v < 0 || v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

bool ReadPacks(const nlohmann::json& doc, std::string_view list, std::string_view reward,
               std::vector<Pack>& out, std::string& error) {
  const auto it = doc.find(list);
  if (it == doc.end() || !it->is_array()) {
    error = std::string(list) + " is not a list of packs";
    return false;
  }
  for (const auto& entry : *it) {
    Pack p;
    if (!entry.is_object() || !ReadCount(entry, "price", p.price) ||
        !ReadCount(entry, reward, p.reward)) {
      error = std::string(list) + " entry " + std::to_string(out.size() + 1) +
              " needs a whole, non-negative \"price\" and \"" + std::string(reward) + "\"";
      return false;
    }
    out.push_back(p);
  }
  return true;
}

bool ReadShop(ShopData& data, std::string& error) {
  const auto doc = LoadJson("shop.json", error);
  if (!doc) return false;
  if (!doc->is_object()) {
    error = "shop.json: not an object";
    return false;
  }
  const auto rifles = doc->find("rifles");
  if (rifles == doc->end() || !rifles->is_object()) {
    error = "shop.json: rifles is not a table of prices";
    return false;
  }
  for (size_t i = 0; i < std::size(kRifleSlots); ++i) {
    if (!ReadCount(*rifles, kRifleSlots[i].name, data.rifles[i])) {
      error = "shop.json: rifle " + std::string(kRifleSlots[i].name) +
              " needs a whole, non-negative price";
      return false;
    }
  }
  std::string packError;
  if (!ReadPacks(*doc, "coinPacks", "coins", data.coinPacks, packError) ||
      !ReadPacks(*doc, "healthPacks", "items", data.healthPacks, packError)) {
    error = "shop.json: " + packError;
    return false;
  }
  return true;
}

void AddPacks(Scene& scene, GameObject* panel, const DeductionMoney& shop,
              const std::vector<Pack>& packs, const std::string& kind, const std::string& op,
              std::vector<Text*>& labels, std::vector<int>& prices, std::vector<int>& rewards) {
  for (size_t i = 0; i < packs.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const float x = 480.0f + 480.0f * static_cast<float>(i);
    const std::string n = std::to_string(number);
    GameObject* slot = Element(scene, panel, kind + "Pack" + n, {x, 540}, {400, 500});
    Label(scene, slot, kind + "Reward" + n, std::to_string(packs[i].reward), {x, 640});
    labels.push_back(Label(scene, slot, "txt_" + kind + "Price" + n, "", {x, 460}));
    MakeButton(scene, slot, kind + "Pack" + n + "Buybt", {x, 360})->Bind(shop, op, number);
    prices.push_back(packs[i].price);
    rewards.push_back(packs[i].reward);
  }
}

}  // namespace

void AddShop(Scene& scene, GameObject* canvas) {
  GameObject* holder = scene.CreateObject("DeductionMoney");
  auto* shop = holder->AddComponent<DeductionMoney>();
  shop->AS = holder->AddComponent<AudioSource>();
  shop->buyCoin = {"buyCoin"};
  shop->buyHealth = {"buyHealth"};
  shop->buyFail = {"buyFail"};
  shop->CoinAnim =
      Element(scene, canvas, "CoinAnim", {1300, 1020}, {200, 80})->AddComponent<Animator>();
  shop->RVPanim =
      Element(scene, canvas, "RVPanim", {1780, 1020}, {200, 80})->AddComponent<Animator>();

  ShopData data;
  std::string error;
  const bool loaded = ReadShop(data, error);
  if (!loaded) {
    scene.engine().Log("content: " + error + "; the shop sells nothing");
  }

  GameObject* gunPanel = Panel(scene, canvas, "GunPanel", false);
  shop->GunPanel = gunPanel;
  for (size_t i = 0; i < std::size(kRifleSlots); ++i) {
    // A rifle without a price from the designers cannot be bought.
    shop->*kRifleSlots[i].price = loaded ? data.rifles[i] : std::numeric_limits<int>::max();
    if (!loaded) continue;
    const std::string name(kRifleSlots[i].name);
    const float x = 240.0f + 288.0f * static_cast<float>(i);
    Text* price = Label(scene, gunPanel, name + "Price", "", {x, 460});
    auto* label = price->gameObject().AddComponent<WeaponPrice>();
    label->weaponName = static_cast<WeaponName>(i);
    label->txt_WeaponPrice = price;
    MakeButton(scene, gunPanel, name + "Buybt", {x, 360})->Bind(*shop, "DeductCoin", name);
    AddModelView(*gunPanel, name + "Card", name, {x, 620}, 260.0f, false);
  }

  shop->HealthPanel = Panel(scene, canvas, "HealthPanel", false);
  AddPacks(scene, shop->HealthPanel, *shop, data.healthPacks, "Health",
           "GetHealthByRewardedVideoPoints", shop->txt_HealthPrice, shop->HealthPrice,
           shop->HealthReward);

  GameObject* coinPanel = Panel(scene, canvas, "CoinPanel", false);
  AddPacks(scene, coinPanel, *shop, data.coinPacks, "Coin", "GetCoinByRewardedVideoPoints",
           shop->txt_CoinPrice, shop->coinPrice, shop->coinReward);

  shop->GrenadesPanel = Panel(scene, canvas, "GrenadesPanel", false);
  OpButton(scene, shop->GrenadesPanel, *shop, "WatchAddforGrendae", {960, 360});
}

}  // namespace scopeline::content
