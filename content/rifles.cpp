/*
 * Turns the text of rifles.json into a checked RifleTable and answers questions about it.
 * ReadRifleTable takes the rows one by one: ReadRow fills a Rifle, Clash compares it with the rows
 * already accepted, and a fault drops only that row and leaves a line in `errors`. ShippedRifles
 * does this once for the embedded file, adds the faults found by CheckNamedRifles, and keeps the
 * result for the whole run. ReportRifleFaults and SoundRecipes both work from that one table, so
 * whichever caller comes first loads it.
 */
#include "content/rifles.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>

#include "content/data_files.h"
#include "menus/deduction_money.h"
#include "menus/main_menu_ui.h"
#include "mission/game_manager.h"
#include "state/keys.h"

namespace scopeline::content {
namespace {

constexpr std::string_view kFile = "rifles.json";

// The designers' names of the first seven rifles' fields and operations. The ownership keys are
// the ones saved games already hold.
const NamedRifle kNamedRifles[] = {
    {"m24", keys::kM24, &MainMenuUI::m24InfoPanel, "M24Pan", &MainMenuUI::m24Buybt,
     &MainMenuUI::m24Buy, &MainMenuUI::m24Equiped, &DeductionMoney::price_M24Gun, "price_M24Gun",
     &GameManager::m24},
    {"awmro91", {}, &MainMenuUI::awmro91InfoPanel, "Awmro91Pan"},
    {"vss142", keys::kVss142, &MainMenuUI::vss142InfoPanel, "Vss142Pan", &MainMenuUI::vss142Buybt,
     &MainMenuUI::vss142Buy, &MainMenuUI::vss142Equiped, &DeductionMoney::price_VSS142Gun,
     "price_VSS142Gun", &GameManager::vss142},
    {"Sks", keys::kSks, &MainMenuUI::SksInfoPanel, "SksPan", &MainMenuUI::SksBuybt,
     &MainMenuUI::SksBuy, &MainMenuUI::SksEquiped, &DeductionMoney::price_SksGun, "price_SksGun",
     &GameManager::Sks},
    {"minisniper", keys::kMinisniper, &MainMenuUI::minisniperInfoPanel, "MinisniperPan",
     &MainMenuUI::minisniperBuybt, &MainMenuUI::minisniperBuy, &MainMenuUI::minisniperEquiped,
     &DeductionMoney::price_MiniGun, "price_MiniGun", &GameManager::minisniper},
    {"awmr182", keys::kAwmr182, &MainMenuUI::awmr182InfoPanel, "Awmr182Pan",
     &MainMenuUI::awmr182Buybt, &MainMenuUI::awmr182Buy, &MainMenuUI::awmr182Equiped,
     &DeductionMoney::price_Awmr182Gun, "price_Awmr182Gun", &GameManager::awmr182},
    {"vss199", keys::kVss199, &MainMenuUI::vss199InfoPanel, "Vss199Pan", &MainMenuUI::vss199Buybt,
     &MainMenuUI::vss199Buy, &MainMenuUI::vss199Equiped, &DeductionMoney::price_VSS199Gun,
     "price_VSS199Gun", &GameManager::vss199},
};

// What the named fields of each rifle are, for the message about a rifle that is missing.
std::string NamedFieldList(const NamedRifle& n) {
  const std::string rifle(n.name);
  std::string list = "MainMenuUI." + rifle + "InfoPanel";
  // An empty key marks a rifle without buy fields, so the list stops early: awmro91 gives
  // "MainMenuUI.awmro91InfoPanel and Awmro91Pan", while m24 goes on to its button, price and
  // GameManager field.
  if (n.key.empty()) return list + " and " + std::string(n.infoOp);
  return list + ", " + std::string(n.infoOp) + ", " + rifle + "Buybt, DeductionMoney." +
         std::string(n.priceField) + " and GameManager." + rifle;
}

// Reads one row; false with `fault` set when it cannot be used.
bool ReadRow(const nlohmann::json& j, const std::string& where, Rifle& r, std::string& fault) {
  if (!j.is_object()) {
    fault = "not an object";
    return false;
  }
  // An absent optional field counts as success and leaves `out` untouched, so a default set
  // beforehand survives. A field that is present must be a non-empty string even when it is
  // optional.
  auto text = [&](const char* field, std::string& out, bool needed) {
    const auto it = j.find(field);
    if (it == j.end()) {
      if (needed) fault = "needs a \"" + std::string(field) + "\"";
      return !needed;
    }
    if (!it->is_string() || it->get<std::string>().empty()) {
      fault = "\"" + std::string(field) + "\" must be a name";
      return false;
    }
    out = it->get<std::string>();
    return true;
  };
  auto number = [&](const nlohmann::json& in, const char* field, float& out, float least) {
    const auto it = in.find(field);
    if (it == in.end() || !it->is_number() || it->get<float>() < least) {
      fault = "\"" + std::string(field) + "\" must be a number of at least " +
              std::to_string(static_cast<int>(least));
      return false;
    }
    out = it->get<float>();
    return true;
  };
  // The range is tested on the 64-bit value before the cast to int: 3000000000 is refused here,
  // where the cast alone could not hold it. A number written as 5.0 is refused too, as JSON reads
  // it as a float.
  auto whole = [&](const nlohmann::json& in, const char* field, int& out, int least) {
    const auto it = in.find(field);
    if (it == in.end() || !it->is_number_integer() || it->get<int64_t>() < least ||
        it->get<int64_t>() > std::numeric_limits<int>::max()) {
      fault = "\"" + std::string(field) + "\" must be a whole number of at least " +
              std::to_string(least);
      return false;
    }
    out = static_cast<int>(it->get<int64_t>());
    return true;
  };
  if (!text("name", r.name, true) || !text("picture", r.picture, true)) return false;
  // Must come before the optional read below, which changes `inMission` only when the row gives
  // one.
  r.inMission = r.name;
  if (!text("inMission", r.inMission, false)) return false;
  if (!whole(j, "showroomPlace", r.showroomPlace, 0)) return false;
  // A "starter" that is not a boolean makes value() throw; ReadRifleTable catches it and reports
  // the row. The same goes for "achievement" in the sale.
  r.starter = j.value("starter", false);
  if (const auto sale = j.find("sale"); sale != j.end()) {
    RifleSale s;
    if (!sale->is_object()) {
      fault = "\"sale\" must be an object";
      return false;
    }
    if (!whole(*sale, "place", s.place, 0) || !whole(*sale, "price", s.price, 0)) return false;
    const auto key = sale->find("key");
    // An empty key is refused because CheckNamedRifles uses the empty key to mean a rifle that is
    // not sold.
    if (key == sale->end() || !key->is_string() || key->get<std::string>().empty()) {
      fault = "\"sale\" needs a \"key\", the rifle's ownership key";
      return false;
    }
    s.key = key->get<std::string>();
    s.achievement = sale->value("achievement", "");
    r.sale = s;
  }
  if (!number(j, "damage", r.damage, 1) || !number(j, "fireInterval", r.fireInterval, 0) ||
      !number(j, "reload", r.reload, 0) || !whole(j, "magazine", r.magazine, 1)) {
    return false;
  }
  // The handling is optional: a row without it is a rifle that neither sways nor kicks.
  for (auto [field, out] : {std::pair{"weight", &r.weight}, {"sway", &r.sway}, {"kick", &r.kick}}) {
    // Leaving the field out is fine, but one that is there must be a number of at least 0, or the
    // whole row is refused.
    if (j.contains(field) && !number(j, field, *out, 0)) return false;
  }
  if (const auto bolt = j.find("boltAction"); bolt != j.end()) {
    if (!bolt->is_boolean()) {
      fault = "\"boltAction\" must be true or false";
      return false;
    }
    r.boltAction = bolt->get<bool>();
  }
  const auto zoom = j.find("zoom");
  // The empty list needs its own test, since all_of is true for it and the rifle would end up with
  // no field of view at all.
  if (zoom == j.end() || !zoom->is_array() || zoom->empty() ||
      !std::all_of(zoom->begin(), zoom->end(), [](const auto& z) { return z.is_number(); })) {
    fault = "\"zoom\" must be a list of the scope's fields of view";
    return false;
  }
  for (const auto& z : *zoom)
    r.zoom.push_back(z.get<float>());
  const auto shot = j.find("shot");
  // Each contains() has to come before its [] lookup: on a const object, [] with an absent key is
  // undefined behaviour, not a null.
  if (shot == j.end() || !shot->is_object() || !shot->contains("clip") ||
      !(*shot)["clip"].is_string() || !shot->contains("recipe") || !(*shot)["recipe"].is_object()) {
    fault = "\"shot\" needs a \"clip\" name and its \"recipe\"";
    return false;
  }
  r.shotClip = (*shot)["clip"].get<std::string>();
  r.shotRecipe = (*shot)["recipe"];
  // ReadModel writes its message straight into `fault` and is given the row's place with ".model"
  // added, which is why ReadRifleTable looks for that prefix before adding its own.
  auto model = ReadModel(r.name, j.value("model", nlohmann::json()), where + ".model", fault);
  if (!model) return false;
  r.model = std::move(*model);
  return true;
}

// The first of `rows`' fields that another row already has, as the fault to report.
std::string Clash(const RifleTable& table, const Rifle& r) {
  // Only rows already accepted are compared, so of two clashing rows the earlier one in the file
  // stays and the later one is dropped.
  for (const Rifle& o : table.rifles) {
    if (o.name == r.name) return "another rifle is named \"" + r.name + "\"";
    if (o.inMission == r.inMission) return "another rifle is \"" + r.inMission + "\" in a mission";
    if (o.showroomPlace == r.showroomPlace) {
      return "\"showroomPlace\" " + std::to_string(r.showroomPlace) + " is " + o.name + "'s";
    }
    // Clips must differ because SoundRecipes adds each one to a single set of names and gives up
    // on the first name already taken.
    if (o.shotClip == r.shotClip)
      return "the shot's clip \"" + r.shotClip + "\" is " + o.name + "'s";
    if (r.sale && o.sale) {
      if (o.sale->place == r.sale->place) {
        return "the shop's place " + std::to_string(r.sale->place) + " is " + o.name + "'s";
      }
      if (o.sale->key == r.sale->key) return "the key \"" + r.sale->key + "\" is " + o.name + "'s";
    }
  }
  // A rifle bought writes 1 under its key: a key the game keeps for anything else would be lost.
  if (r.sale) {
    // A named rifle may use the listed key that is its own: the row "m24" passes with keys::kM24,
    // while a new rifle, or "vss142", with that key is refused if AllKeys holds it.
    const NamedRifle* named = NamedFieldsOf(r.name);
    for (const keys::KeyInfo& k : keys::AllKeys()) {
      if (k.name == r.sale->key && !(named && named->key == k.name)) {
        return "the key \"" + r.sale->key + "\" is one the game keeps for something else";
      }
    }
  }
  return {};
}

}  // namespace

// The pointer leads into `rifles`, so it holds only while that vector is neither changed nor
// destroyed; null when no rifle has the name. FindInMission, Showroom and ForSale give pointers of
// the same kind.
const Rifle* RifleTable::Find(std::string_view name) const {
  for (const Rifle& r : rifles)
    if (r.name == name) return &r;
  return nullptr;
}

const Rifle* RifleTable::FindInMission(std::string_view inMission) const {
  for (const Rifle& r : rifles)
    if (r.inMission == inMission) return &r;
  return nullptr;
}

std::vector<const Rifle*> RifleTable::Showroom() const {
  std::vector<const Rifle*> list;
  for (const Rifle& r : rifles)
    list.push_back(&r);
  // Clash keeps places unique in a table that was read from text; in one filled by other means,
  // rifles with equal places stay in the table's order.
  std::stable_sort(list.begin(), list.end(), [](const Rifle* a, const Rifle* b) {
    return a->showroomPlace < b->showroomPlace;
  });
  return list;
}

std::vector<const Rifle*> RifleTable::ForSale() const {
  std::vector<const Rifle*> list;
  for (const Rifle& r : rifles)
    if (r.sale) list.push_back(&r);
  // Reading `sale` without a test is sound only because the loop above left out the rifles that
  // have none.
  std::stable_sort(list.begin(), list.end(),
                   [](const Rifle* a, const Rifle* b) { return a->sale->place < b->sale->place; });
  return list;
}

RifleTable ReadRifleTable(std::string_view file, std::string_view text) {
  RifleTable table;
  std::string error;
  const auto doc = ParseJson(file, text, error);
  if (!doc) {
    table.errors.push_back(error);
    return table;
  }
  // A document that is not an object and an object without "rifles" both end up at end(), so one
  // test and one message cover them.
  const auto list = doc->is_object() ? doc->find("rifles") : doc->end();
  if (list == doc->end() || !list->is_array()) {
    table.errors.push_back(std::string(file) + ": \"rifles\" must be a list of rifles");
    return table;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& j = (*list)[i];
    // The place counts from zero: the third row, named "vss142", becomes "rifles.json, rifles[2]
    // (vss142)". The name is added only when it is a string, because this runs outside the try
    // below and a throw would lose the whole table.
    std::string where = std::string(file) + ", rifles[" + std::to_string(i) + "]";
    if (j.is_object() && j.contains("name") && j["name"].is_string()) {
      where += " (" + j["name"].get<std::string>() + ")";
    }
    Rifle r;
    std::string fault;
    bool good = false;
    // The catch sits inside the loop so that a value of the wrong kind costs one row and the rows
    // after it are still read.
    try {
      good = ReadRow(j, where, r, fault);
    } catch (const nlohmann::json::exception& e) {
      fault = WrongKind(e);
    }
    // Clash runs only on a row that was read whole; otherwise its result, empty when nothing
    // clashes, would wipe out the fault and let a half-read rifle in.
    if (good) fault = Clash(table, r);
    if (!fault.empty()) {
      // A model's own faults already say where they are.
      table.errors.push_back(fault.starts_with(where) ? fault : where + ": " + fault);
      continue;
    }
    table.rifles.push_back(std::move(r));
  }
  return table;
}

std::vector<std::string> CheckNamedRifles(const RifleTable& table, std::string_view file) {
  std::vector<std::string> faults;
  for (const NamedRifle& n : kNamedRifles) {
    const Rifle* r = table.Find(n.name);
    if (!r) {
      faults.push_back(std::string(file) + " has no rifle \"" + std::string(n.name) + "\", which " +
                       NamedFieldList(n) + " ask for");
      continue;
    }
    // A rifle without a sale counts as having the empty key. So awmro91, whose named key is empty,
    // is a fault as soon as its row has a sale, and m24 is one when its row has none. Either way
    // the rifle stays in the table.
    const std::string key = r->sale ? r->sale->key : std::string();
    if (key != n.key) {
      faults.push_back(std::string(file) + ", rifle " + r->name + ": its ownership key must be \"" +
                       std::string(n.key) + "\", which saved games hold (it is \"" + key + "\")");
    }
  }
  return faults;
}

std::span<const NamedRifle> NamedRifles() { return kNamedRifles; }

const NamedRifle* NamedFieldsOf(std::string_view name) {
  for (const NamedRifle& n : kNamedRifles)
    if (n.name == name) return &n;
  return nullptr;
}

const RifleTable& ShippedRifles() {
  // Built on the first call and never changed after, so pointers from Find, Showroom or ForSale on
  // this table stay good for the rest of the run.
  static const RifleTable table = [] {
    const auto text = DataFile(kFile);
    // Returns before the named rifles are checked, leaving one line for the absent file. A file
    // that is there but does not parse gets its own error and then a line for each named rifle.
    if (!text) return RifleTable{{}, {std::string(kFile) + ": no such content file"}};
    RifleTable t = ReadRifleTable(kFile, *text);
    for (std::string& fault : CheckNamedRifles(t, kFile))
      t.errors.push_back(std::move(fault));
    return t;
  }();
  return table;
}

void ReportRifleFaults(Engine& engine) {
  for (const std::string& fault : ShippedRifles().errors)
    engine.Log("content: " + fault);
}

// Rows left out of the table add no clip here, so a broken rifle does not stop the other sounds
// from being built.
std::optional<std::string> SoundRecipes(std::string& error) {
  const auto text = SoundFile("recipes.json");
  if (!text) {
    error = "recipes.json: no such content file";
    return std::nullopt;
  }
  auto doc = ParseJson("recipes.json", *text, error);
  if (!doc) return std::nullopt;
  if (!doc->is_object() || !doc->contains("clips") || !(*doc)["clips"].is_object()) {
    // SoundBook::Parse says what is wrong with it.
    return std::string(*text);
  }
  // A reference into `doc`: the clips added below are part of what dump() writes out.
  nlohmann::json& clips = (*doc)["clips"];
  for (const Rifle& r : ShippedRifles().rifles) {
    // Tested before the assignment, which would otherwise silently replace the clip of that name
    // from recipes.json. One such clash gives up the whole result, not just that rifle's shot.
    if (clips.contains(r.shotClip)) {
      error = std::string(kFile) + ", rifle " + r.name + ": its shot's clip \"" + r.shotClip +
              "\" is one of recipes.json's";
      return std::nullopt;
    }
    clips[r.shotClip] = r.shotRecipe;
  }
  return doc->dump();
}

}  // namespace scopeline::content
