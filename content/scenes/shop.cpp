#include "content/scenes/shop.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "content/data_files.h"
#include "content/models.h"
#include "content/rifles.h"
#include "content/ui_builder.h"
#include "menus/deduction_money.h"
#include "screens/stored_count.h"
#include "state/keys.h"

namespace scopeline::content {

namespace {

struct Pack {
  int price = 0;
  int reward = 0;
};

struct ShopData {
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

// The rifles for sale, right of the showroom: three columns, two rows for up to six; more take
// more columns, the cards smaller, within the same place (its top right corner at 1880, 800). A
// narrow screen's cards are smaller, beside a narrower showroom.
constexpr float kCardWidth = 330.0f;
constexpr float kCardHeight = 350.0f;
constexpr float kNarrowCards = 0.9f;
size_t CardColumns(size_t count) { return std::max<size_t>(3, (count + 1) / 2); }
float CardScale(size_t count, bool narrow) {
  return 3.0f / static_cast<float>(CardColumns(count)) * (narrow ? kNarrowCards : 1.0f);
}
Vec2 CardCentre(size_t index, size_t count, bool narrow) {
  const float s = CardScale(count, narrow);
  const float column = static_cast<float>(index % CardColumns(count));
  const float row = static_cast<float>(index / CardColumns(count));
  const float width =
      narrow ? (kCardWidth + 355.0f * static_cast<float>(CardColumns(count) - 1)) * s : 1040.0f;
  return {1880.0f - width + kCardWidth / 2 * s + 355.0f * s * column,
          800.0f - kCardHeight / 2 * s - 380.0f * s * row};
}

// The rifles for sale as cards on the rifles page, in the shop's order, each on the shop's list
// with its price. The named price field of a rifle the table lacks holds the largest price.
void AddRifleCards(Scene& scene, GameObject* gunPanel, DeductionMoney& shop) {
  const RifleTable& table = ShippedRifles();
  for (const NamedRifle& named : NamedRifles()) {
    if (named.price && !table.Find(named.name)) shop.*named.price = std::numeric_limits<int>::max();
  }
  const std::vector<const Rifle*> forSale = table.ForSale();
  const bool narrow = NarrowCanvas(scene);
  for (size_t i = 0; i < forSale.size(); ++i) {
    const Rifle& rifle = *forSale[i];
    shop.rifles.push_back({rifle.name, rifle.sale->key, rifle.sale->price, rifle.sale->achievement});
    if (const NamedRifle* named = NamedFieldsOf(rifle.name); named && named->price) {
      shop.*named->price = rifle.sale->price;
    }
    const std::string& name = rifle.name;
    const float s = CardScale(forSale.size(), narrow);
    const Vec2 c = CardCentre(i, forSale.size(), narrow);
    GameObject* card = Card(scene, gunPanel, name + "Card",
                            {.at = OnScreen(c), .size = Vec2(kCardWidth, kCardHeight) * s});
    Picture(scene, card, "Picture", Sprite(rifle.picture),
            {.at = Vec2(0, 100) * s, .size = Vec2(270, 110) * s});
    AddModelView(*card, "RifleModel", name, {.at = Vec2(0, 100) * s, .pixelsPerMetre = 220.0f * s});
    // Smaller cards keep their texts legible.
    TermLabel(scene, card, "RifleName", "Rifle." + name,
              {.at = Vec2(0, 20) * s, .size = Vec2(280, 56) * s},
              {.size = std::max(style::kSmallest, 36.0f * s), .bold = true});
    // The price and the buy button stand on the panel, over the card.
    Text* price = Label(scene, gunPanel, name + "Price", "",
                        {.at = OnScreen(c + Vec2(18, -48) * s), .size = Vec2(274, 50) * s},
                        {.size = style::kSmallest, .color = style::kCoins, .align = TextAlign::kLeft});
    MirrorInRightToLeft(&price->gameObject(), c.x);  // beside its coin, which mirrors too
    auto* label = price->gameObject().AddComponent<WeaponPrice>();
    label->weaponName = static_cast<WeaponName>(i);
    label->txt_WeaponPrice = price;
    const RifleCard place = RifleCardAt(i, forSale.size(), narrow);
    Button* buy = MakeButton(scene, gunPanel, name + "Buybt",
                             {.at = OnScreen(place.buttonAt), .size = place.buttonSize});
    buy->Bind(shop, "DeductCoin", name);
    Styled(buy, Look::kPrimary, "UI.Shop.Buy");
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
    scene.engine().Log("content: " + error + "; the shop sells no packs");
  }

  GameObject* gunPanel = Panel(scene, canvas, "GunPanel", {.hidden = true});
  shop->GunPanel = gunPanel;
  AddRifleCards(scene, gunPanel, *shop);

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
  // The grenades the player carries, as the store keeps them, under the picture.
  auto* carried = grenades->AddComponent<StoredCount>();
  carried->key = std::string(keys::kGrenade);
  carried->text = Label(scene, grenades, "GrenadesCarried", "0", {.at = {0, 50}, .size = {300, 70}},
                        {.size = style::kTitle, .color = style::kText, .bold = true});
  TermLabel(scene, grenades, "GrenadeHint", "UI.Shop.GrenadeHint",
            {.at = {0, -60}, .size = {620, 100}});
  // The grenade comes after the video, watched to the end (WatchAddforGrendae pays it).
  ActionButton(scene, grenades, *shop, "WatchVideoForGrenade",
               {.at = {0, -195}, .size = {460, 110}}, Look::kPrimary, "UI.WatchVideo");
}

RifleCard RifleCardAt(size_t place, size_t count, bool narrow) {
  const Vec2 c = CardCentre(place, count, narrow);
  const float s = CardScale(count, narrow);
  return {{c.x - 140 * s, c.y - 48 * s}, {c.x, c.y - 120 * s}, Vec2(280, 84) * s};
}

// The showroom's card: the chosen rifle large, its name and its damage.
void AddRifleInfo(Scene& scene, GameObject* panel, const Rifle& rifle) {
  // A narrow screen's is narrower, its texts as large.
  const bool narrow = NarrowCanvas(scene);
  const float width = narrow ? 496.0f : 760.0f;
  panel->transform.SetPosition(Vec3(40.0f + width / 2, 565.0f, 0.0f));
  panel->GetComponent<RectTransform>()->size = {width, 530};
  Fill(panel, style::kPanel, style::kRadius, style::kPanelBorder, style::kBorder)->raycastTarget =
      false;
  Picture(scene, panel, "Picture", Sprite(rifle.picture),
          {.at = {0, 90}, .size = Vec2(660, 270) * (narrow ? 0.68f : 1.0f)});
  TermLabel(scene, panel, "RifleName", "Rifle." + rifle.name,
            {.at = {0, -110}, .size = {width - 60, 70}}, {.size = style::kHeading, .bold = true});
  Localise(Label(scene, panel, "Damage", "", {.at = {0, -185}, .size = {width - 60, 56}},
                 {.color = style::kTextSecondary}),
           "UI.Rifle.Damage", std::to_string(static_cast<int>(rifle.damage)));
}

// Seven fit in a row of 108 apiece under the info panel (46 to 802); more share that row. A
// narrow screen's row is as narrow as its info panel (46 to 530).
float ShowroomPickPitch(size_t count, bool narrow) {
  const float row = narrow ? 484.0f : 756.0f;
  return count <= 7 ? row / 7.0f : row / static_cast<float>(count);
}

Vec2 ShowroomPickAt(size_t index, size_t count, bool narrow) {
  const float pitch = ShowroomPickPitch(count, narrow);
  // A narrow screen's stand a little lower, apart from the smaller cards beside them.
  return {46.0f + (pitch - 8.0f) / 2 + pitch * static_cast<float>(index), narrow ? 150.0f : 190.0f};
}

void ShowroomPick(Scene& scene, Button* pick, const Rifle& rifle, size_t count) {
  GameObject& o = pick->gameObject();
  const float side = ShowroomPickPitch(count, NarrowCanvas(scene)) - 8.0f;
  o.GetComponent<RectTransform>()->size = {side, side};
  Fill(&o, style::kSecondary, style::kRadius, style::kPanelBorder, style::kBorder);
  Picture(scene, &o, "Picture", Sprite(rifle.picture), {.size = Vec2(90, 40) * (side / 100)});
}

}  // namespace scopeline::content
