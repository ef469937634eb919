/*
 * Signs the player in through the game-services client and keeps the latest answer in connected_.
 * Start activates the client before it asks for the sign-in, and the console's operation repeats
 * only the asking. ReportAchievement uses the same client but does not consult connected_.
 */
#include "services/google_play_service.h"

#include "platform/engine/engine.h"
#include "platform/games/game_services.h"

namespace scopeline {

const TypeInfo& GooglePlayService::Type() {
  static const TypeInfo type = [] {
    TypeInfo t("GooglePlayService");
    // Bound to the void wrapper Connect, under the longer method's name.
    t.Op("ConnectToGooglePlayService", &GooglePlayService::Connect);
    return t;
  }();
  return type;
}

void GooglePlayService::Start() {
  GameServicesClient& client = engine().Service<GameServicesClient>();
  client.SetDebugLogging(true);
  client.Activate();
  ConnectToGooglePlayService();
}

bool GooglePlayService::ConnectToGooglePlayService() {
  // The answer may come after this scene is gone; it then has nobody to tell.
  Engine& e = engine();
  const ComponentRef self(this);
  e.Service<GameServicesClient>().Authenticate([&e, self](bool ok) {
    // The reference is resolved when the answer arrives, and a null result leaves nothing to
    // update.
    if (auto* s = static_cast<GooglePlayService*>(self.Get(e))) s->connected_ = ok;
  });
  return connected_;
}

void ReportAchievement(Engine& engine, std::string_view id) {
  engine.Service<GameServicesClient>().ReportProgress(id, 100.0, [](bool) {});
}

}  // namespace scopeline
