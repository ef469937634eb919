/*
 * Readies an engine's services from the content data: registers the component types, then gives
 * the Localizer its language tables and the GameServicesClient its catalogue of entries. A file
 * that cannot be loaded is logged and passed over, and the steps after it still run.
 */
#include "content/content.h"
#include "content/data_files.h"
#include "platform/engine/engine.h"
#include "platform/games/game_services.h"
#include "platform/i18n/localizer.h"

namespace scopeline::content {
namespace {

void LoadTranslations(Engine& engine) {
  Localizer& localizer = engine.Service<Localizer>();
  for (const char* file : {"lang_english.json", "lang_persian.json"}) {
    const auto text = DataFile(file);
    if (!text) {
      // One missing language does not keep the other from loading.
      engine.Log(std::string("content: ") + file + ": no such content file");
      continue;
    }
    localizer.LoadTable(file, *text);
  }
}

void LoadCatalogue(Engine& engine) {
  std::string error;
  const auto doc = LoadJson("game_services_catalogue.json", error);
  if (!doc) {
    // Leaves before SetCatalogue, so the client keeps whatever catalogue it had.
    engine.Log("content: " + error);
    return;
  }
  std::vector<GameServicesClient::Entry> entries;
  const auto list = doc->find("entries");
  if (list == doc->end() || !list->is_array()) {
    engine.Log("content: game_services_catalogue.json: \"entries\" must be a list");
    return;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& e = (*list)[i];
    // A bad entry is dropped alone; the log counts from 0, so entries[2] is the third.
    if (!e.is_object() || !e.contains("id") || !e["id"].is_string()) {
      engine.Log("content: game_services_catalogue.json, entries[" + std::to_string(i) + "]: needs an \"id\"");
      continue;
    }
    GameServicesClient::Entry entry;
    entry.id = e["id"].get<std::string>();
    entry.title = e.value("title", "");
    // Only the exact word "leaderboard" makes one; a missing kind or another word gives an
    // achievement.
    entry.kind = e.value("kind", "achievement") == "leaderboard"
                     ? GameServicesClient::Entry::Kind::kLeaderboard
                     : GameServicesClient::Entry::Kind::kAchievement;
    entries.push_back(std::move(entry));
  }
  engine.Service<GameServicesClient>().SetCatalogue(std::move(entries));
}

}  // namespace

void ConfigureServices(Engine& engine) {
  RegisterAllTypes();
  LoadTranslations(engine);
  LoadCatalogue(engine);
}

}  // namespace scopeline::content
