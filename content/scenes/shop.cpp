#include "content/scenes/shop.h"

#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "content/data_files.h"
#include "content/models.h"
#include "content/scenes/rifles.h"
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

// A pack page fills the bottom of the shop's frame under its tabs and hides the rifles behind
// it.
constexpr float kPageHeight = 840.0f;

void AsPage(GameObject* page) {
  const Vec2 frame = page->parent()->GetComponent<RectTransform>()->size;
  page->transform.localPosition = {0.0f, (kPageHeight - frame.y) / 2, 0.0f};
  page->GetComponent<RectTransform>()->size = {frame.x, kPageHeight};
  Fill(page, style::kGround);
}

void AddPacks(Scene& scene, GameObject* panel, const DeductionMoney& shop,
              const std::vector<Pack>& packs, const std::string& kind, const std::string& op,
              std::vector<Text*>& labels, std::vector<int>& prices, std::vector<int>& rewards) {
  constexpr float kWidth = 420.0f;
  constexpr float kGap = 60.0f;
  const Sprite icon = kind == "Coin" ? "coin" : "health";
  const Color accent = kind == "Coin" ? style::kCoins : style::kHealth;
  // A row of cards across the page, centred.
  const float first = -(kWidth + kGap) * (static_cast<float>(packs.size()) - 1.0f) / 2.0f;
  for (size_t i = 0; i < packs.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    const float x = first + (kWidth + kGap) * static_cast<float>(i);
    const std::string n = std::to_string(number);
    GameObject* slot =
        Card(scene, panel, kind + "Pack" + n, {.at = {x, 10}, .size = {kWidth, 600}});
    Picture(scene, slot, "Icon", icon, {.at = {0, 190}, .size = {170, 170}});
    Label(scene, slot, kind + "Reward" + n, std::to_string(packs[i].reward),
          {.at = {0, 50}, .size = {300, 60}},
          {.size = style::kTitle, .color = accent, .bold = true});
    Text* price =
        Label(scene, slot, "txt_" + kind + "Price" + n, "", {.at = {63, -60}, .size = {150, 60}},
              {.size = 36.0f, .color = style::kPoints, .bold = true, .align = TextAlign::kLeft});
    Picture(scene, slot, "PriceIcon", "points", {.at = {-50, -60}, .size = {52, 52}});
    labels.push_back(price);
    Button* buy =
        MakeButton(scene, slot, kind + "Pack" + n + "Buybt", {.at = {0, -195}, .size = {320, 100}});
    buy->Bind(shop, op, number);
    Styled(buy, Look::kPrimary, "UI.Shop.Buy");
    prices.push_back(packs[i].price);
    rewards.push_back(packs[i].reward);
  }
}

// The rifles for sale: three columns, two rows, right of the showroom.
constexpr float kCardWidth = 330.0f;
constexpr float kCardHeight = 350.0f;
Vec2 CardCentre(size_t index) {
  const float column = static_cast<float>(index % 3);
  const float row = static_cast<float>(index / 3);
  return {1005.0f + 355.0f * column, 625.0f - 380.0f * row};
}

size_t SlotOf(std::string_view rifle) {
  for (size_t i = 0; i < std::size(kRifleSlots); ++i)
    if (kRifleSlots[i].name == rifle) return i;
  return 0;
}

}  // namespace

void AddShop(Scene& scene, GameObject* canvas) {
  GameObject* holder = scene.CreateObject("DeductionMoney");
  auto* shop = holder->AddComponent<DeductionMoney>();
  shop->AS = holder->AddComponent<AudioSource>();
  shop->buyCoin = {"buyCoin"};
  shop->buyHealth = {"buyHealth"};
  shop->buyFail = {"buyFail"};
  // The warnings play over the counters' pills in the top bar, above the frame.
  const float overTopBar = canvas->GetComponent<RectTransform>()->size.y / 2 + 60;
  shop->CoinAnim = Element(scene, canvas, "CoinAnim", {.at = {265, overTopBar}, .size = {300, 76}})
                       ->AddComponent<Animator>();
  shop->RVPanim = Element(scene, canvas, "RVPanim", {.at = {825, overTopBar}, .size = {240, 76}})
                      ->AddComponent<Animator>();

  ShopData data;
  std::string error;
  const bool loaded = ReadShop(data, error);
  if (!loaded) {
    scene.engine().Log("content: " + error + "; the shop sells nothing");
  }

  GameObject* gunPanel = Panel(scene, canvas, "GunPanel", {.hidden = true});
  shop->GunPanel = gunPanel;
  for (size_t i = 0; i < std::size(kRifleSlots); ++i) {
    // A rifle without a price from the designers cannot be bought.
    shop->*kRifleSlots[i].price = loaded ? data.rifles[i] : std::numeric_limits<int>::max();
    if (!loaded) continue;
    const std::string name(kRifleSlots[i].name);
    // The card's place on the screen, which the rifles' panel covers.
    const Vec2 c = CardCentre(i);
    GameObject* card = Card(scene, gunPanel, name + "Card",
                            {.at = OnScreen(c), .size = {kCardWidth, kCardHeight}});
    Picture(scene, card, "Picture", Sprite(RifleByShowroomName(name).picture),
            {.at = {0, 100}, .size = {270, 110}});
    AddModelView(*card, "RifleModel", name, {.at = {0, 100}, .pixelsPerMetre = 220.0f});
    TermLabel(scene, card, "RifleName", "Rifle." + name, {.at = {0, 20}, .size = {280, 56}},
              {.size = 36.0f, .bold = true});
    // The price and the buy button stand on the panel, over the card.
    Text* price = Label(
        scene, gunPanel, name + "Price", "", {.at = OnScreen(c) + Vec2(18, -48), .size = {274, 50}},
        {.size = style::kSmallest, .color = style::kCoins, .align = TextAlign::kLeft});
    MirrorInRightToLeft(&price->gameObject(), c.x);  // beside its coin, which mirrors too
    auto* label = price->gameObject().AddComponent<WeaponPrice>();
    label->weaponName = static_cast<WeaponName>(i);
    label->txt_WeaponPrice = price;
    const RifleCard place = RifleCardOf(name);
    Button* buy = MakeButton(scene, gunPanel, name + "Buybt",
                             {.at = OnScreen(place.buttonAt), .size = place.buttonSize});
    buy->Bind(*shop, "DeductCoin", name);
    Styled(buy, Look::kPrimary, "UI.Shop.Buy");
  }

  shop->HealthPanel = Panel(scene, canvas, "HealthPanel", {.hidden = true});
  AsPage(shop->HealthPanel);
  AddPacks(scene, shop->HealthPanel, *shop, data.healthPacks, "Health",
           "GetHealthByRewardedVideoPoints", shop->txt_HealthPrice, shop->HealthPrice,
           shop->HealthReward);

  GameObject* coinPanel = Panel(scene, canvas, "CoinPanel", {.hidden = true});
  AsPage(coinPanel);
  AddPacks(scene, coinPanel, *shop, data.coinPacks, "Coin", "GetCoinByRewardedVideoPoints",
           shop->txt_CoinPrice, shop->coinPrice, shop->coinReward);

  shop->GrenadesPanel = Panel(scene, canvas, "GrenadesPanel", {.hidden = true});
  AsPage(shop->GrenadesPanel);
  GameObject* grenades =
      Card(scene, shop->GrenadesPanel, "GrenadeCard", {.at = {0, 10}, .size = {700, 600}});
  Picture(scene, grenades, "Icon", "grenade", {.at = {0, 190}, .size = {170, 170}});
  TermLabel(scene, grenades, "GrenadeHint", "UI.Shop.GrenadeHint", {.size = {620, 140}});
  ActionButton(scene, grenades, *shop, "WatchAddforGrendae", {.at = {0, -195}, .size = {460, 110}},
               Look::kPrimary, "UI.WatchVideo");
}

RifleCard RifleCardOf(std::string_view rifle) {
  const Vec2 c = CardCentre(SlotOf(rifle));
  return {{c.x - 140, c.y - 48}, {c.x, c.y - 120}, {280, 84}};
}

// The showroom's card: the chosen rifle large, its name and its damage.
void AddRifleInfo(Scene& scene, GameObject* panel, std::string_view rifle) {
  constexpr Vec2 kAt{420, 565};
  panel->transform.SetPosition(Vec3(kAt, 0.0f));
  panel->GetComponent<RectTransform>()->size = {760, 530};
  Fill(panel, style::kPanel, style::kRadius, style::kPanelBorder, style::kBorder)->raycastTarget =
      false;
  const RifleModel& model = RifleByShowroomName(rifle);
  Picture(scene, panel, "Picture", Sprite(model.picture), {.at = {0, 90}, .size = {660, 270}});
  TermLabel(scene, panel, "RifleName", "Rifle." + std::string(rifle),
            {.at = {0, -110}, .size = {700, 70}}, {.size = style::kHeading, .bold = true});
  Localise(Label(scene, panel, "Damage", "", {.at = {0, -185}, .size = {700, 56}},
                 {.color = style::kTextSecondary}),
           "UI.Rifle.Damage", std::to_string(static_cast<int>(model.damage)));
}

Vec2 ShowroomPickAt(size_t index) { return {96.0f + 108.0f * static_cast<float>(index), 190.0f}; }

void ShowroomPick(Scene& scene, Button* pick, std::string_view rifle) {
  GameObject& o = pick->gameObject();
  o.GetComponent<RectTransform>()->size = {100, 100};
  Fill(&o, style::kSecondary, style::kRadius, style::kPanelBorder, style::kBorder);
  Picture(scene, &o, "Picture", Sprite(RifleByShowroomName(rifle).picture), {.size = {90, 40}});
}

}  // namespace scopeline::content
