#pragma once
// An enemy's sight: every `visibilityCheckInterval` seconds of game time it decides whether the
// player is inside its field of view and the first thing on the line towards it, within range.

#include "platform/engine/object.h"
#include "platform/kit/enemies.h"

namespace scopeline {

class NPCVision : public Component, public SightSensor {
 public:
  SCOPELINE_COMPONENT(NPCVision)

  float visibilityCheckInterval = 0.1f;
  float FOV = 100.0f;  // full opening angle, degrees
  float detectionRange = 30.0f;
  GameObject* player = nullptr;  // found by tag when the scene starts
  bool isPlayerVisible = false;
  Vec3 lastPlayerPosition{0.0f};

  void Start() override;

  bool PlayerVisible() const override { return isPlayerVisible; }
  Vec3 LastPlayerPosition() const override { return lastPlayerPosition; }
  bool EverSawPlayer() const override { return sawOnce_; }

 private:
  Task VisibilityCheck(float interval);
  void Check();
  bool sawOnce_ = false;
};

}  // namespace scopeline
