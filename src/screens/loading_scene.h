#pragma once
// The loading screen before a mission.

#include "platform/engine/object.h"

namespace scopeline {

// The loading screen: restores normal speed and loads the gameplay scene.
class LoadingScene : public Component {
 public:
  SCOPELINE_COMPONENT(LoadingScene)

  // Time scale 1, then loads "GamePlay".
  void Start() override;
};

}  // namespace scopeline
