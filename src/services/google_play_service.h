#pragma once
// Signs the player in to the game-services platform when its scene starts (the title scene, so
// once per launch).

#include "platform/engine/object.h"

namespace scopeline {

class GooglePlayService : public Component {
 public:
  SCOPELINE_COMPONENT(GooglePlayService)

  bool isConnectToGooglePlayServices() const { return connected_; }
  void isConnectToGooglePlayServices(bool connected) { connected_ = connected; }

  void Start() override;
  // Asks the platform to sign the player in; the outcome arrives later, so this returns the
  // flag as it is now (false on the first call).
  bool ConnectToGooglePlayService();
  void Connect() { ConnectToGooglePlayService(); }

 private:
  bool connected_ = false;
};

// Fire-and-forget reports: the outcome is not looked at.
void ReportAchievement(Engine& engine, std::string_view id);

}  // namespace scopeline
