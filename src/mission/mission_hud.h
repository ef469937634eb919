#pragma once
// What the mission's HUD shows of the player's body, each frame: the health bar, the crosshair
// while the scope is off, and being hit:
// a red flash at the screen's edge on the side the shot came from, the hit sound and a buzz
// (through the Haptics seam, when the player has not switched vibration off). Under a third of
// the health the view darkens at its edges and a heartbeat pulses with its sound.
//
// The flashes and the heartbeat's pulse fade through their animators (clips "Flash" and
// "Beat", scene content), on the game's clock: a pause holds them where they are.

#include <array>

#include "mission/mission_kit_components.h"
#include "platform/engine/audio_source.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"

namespace scopeline {

class MissionHud : public Component {
 public:
  SCOPELINE_COMPONENT(MissionHud)

  // Where a shot came from, seen from the player's view.
  enum class Side { kLeft, kRight, kAhead, kBehind };
  // The side of the view (its yaw only) that `shooter` stands on: ahead within 45 degrees of the
  // view's line, behind within 45 of its back, else left or right.
  static Side SideOf(const Transform& view, Vec3 shooter);

  MissionPlayer* player = nullptr;
  // The bar's fill: as wide as the health left of `fillWidth`, from its left end.
  GameObject* healthFill = nullptr;
  float fillWidth = 0.0f;
  GameObject* crosshair = nullptr;  // shown while the scope is off
  // The edge flashes, by Side.
  std::array<GameObject*, 4> edgeFlash{};
  GameObject* lowHealth = nullptr;  // the darkened edges
  GameObject* heartbeat = nullptr;  // the pulse of each beat over them
  AudioClip hitSound;
  AudioClip heartbeatSound;
  float lowHealthFraction = 1.0f / 3.0f;
  float beatSeconds = 0.9f;  // between heartbeats, on the game's clock
  float rumbleStrength = 0.7f;
  float rumbleSeconds = 0.18f;

  // The share of full health the bar shows, 0 to 1.
  float healthShown() const { return healthShown_; }

  void Start() override;
  void Update() override;

 private:
  void ShowHealth();
  void ShowHits();
  void ShowLowHealth();

  int shotsSeen_ = 0;
  float healthShown_ = 1.0f;
  float untilBeat_ = 0.0f;
};

}  // namespace scopeline
