#pragma once
// The rifle table (content/data/rifles.json): every rifle of the game in one row, which every
// builder reads: the mission's rifles, the showroom, the shop, the rifles lying on the decks,
// their models and their shots' sounds. A new row needs no code; the controllers' fields named
// after the first seven rifles (price_M24Gun, m24InfoPanel, ...) are filled from their rows.

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/models.h"
#include "platform/engine/engine.h"

namespace scopeline {
class DeductionMoney;
class GameManager;
class MainMenuUI;
}  // namespace scopeline

namespace scopeline::content {

// A rifle the shop sells.
struct RifleSale {
  int place = 0;            // its order in the shop (its WeaponName number once sorted)
  std::string key;          // its ownership key: saved games hold it
  int price = 0;            // in coins
  std::string achievement;  // reported on purchase; empty for none
};

struct Rifle {
  std::string name;       // in the showroom and the shop, its term "Rifle.NAME", its buy argument
  std::string inMission;  // the rifle object in a mission (the name unless the row gives one)
  std::string picture;
  int showroomPlace = 0;
  bool starter = false;  // the player holds it from the start of every mission
  std::optional<RifleSale> sale;
  float damage = 0.0f;
  float fireInterval = 0.0f;  // seconds between shots
  int magazine = 0;           // rounds
  float reload = 0.0f;        // seconds
  std::vector<float> zoom;    // the scope's field of view at each step
  float weight = 0.0f;        // kg: what the handling below follows
  float sway = 0.0f;          // degrees the view wanders through the scope
  float kick = 0.0f;          // degrees a shot throws the view up
  bool boltAction = false;    // works its bolt between shots
  std::string shotClip;
  nlohmann::json shotRecipe;  // as content/sounds/recipes.json writes a clip
  Model model;
};

struct RifleTable {
  std::vector<Rifle> rifles;        // in the file's order: the order the player carries them
  std::vector<std::string> errors;  // one line per fault, each naming the file and the rifle

  const Rifle* Find(std::string_view name) const;
  const Rifle* FindInMission(std::string_view inMission) const;
  std::vector<const Rifle*> Showroom() const;  // by showroom place
  std::vector<const Rifle*> ForSale() const;   // by shop place
};

// The table in `text`, read from the file `file`. A broken row (a field missing or of the wrong
// kind, a name, key or place another row has) is left out, with a line in `errors`; a document
// that is not a table gives no rifles and says so.
RifleTable ReadRifleTable(std::string_view file, std::string_view text);

// The faults of `table` against the fields and operations the controllers name after a rifle:
// a rifle they ask for that the table lacks, or one whose ownership key is not the one saved
// games hold.
std::vector<std::string> CheckNamedRifles(const RifleTable& table, std::string_view file);

// The shipped table with CheckNamedRifles' faults among its errors, read once per run: the
// embedded file does not change while the game runs.
const RifleTable& ShippedRifles();
// Writes the shipped table's errors to the engine's log ("content: rifles.json ..."), once per
// engine as its scenes are registered.
void ReportRifleFaults(Engine& engine);

// The fields and operations the controllers name after one of the first seven rifles.
struct NamedRifle {
  std::string_view name;
  std::string_view key;  // the ownership key saved games hold; empty for the starter
  GameObject* MainMenuUI::*infoPanel = nullptr;
  std::string_view infoOp;
  GameObject* MainMenuUI::*buyButton = nullptr;
  GameObject* MainMenuUI::*buy = nullptr;
  GameObject* MainMenuUI::*equipped = nullptr;
  int DeductionMoney::*price = nullptr;
  std::string_view priceField{};
  GameObject* GameManager::*inMission = nullptr;
};
// The named fields of rifle `name`, or null for a rifle that has none.
const NamedRifle* NamedFieldsOf(std::string_view name);
// The named fields of all seven.
std::span<const NamedRifle> NamedRifles();

// content/sounds/recipes.json with each rifle's shot among its clips, for SoundBook::Parse.
// Gives nothing and sets `error` when a file is broken or a shot takes a clip's name.
std::optional<std::string> SoundRecipes(std::string& error);

}  // namespace scopeline::content
