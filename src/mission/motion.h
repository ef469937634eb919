#pragma once
// Small components designers put on scene objects: steady turning, spinning wheels, markers.

#include "platform/engine/object.h"

namespace scopeline {

// Turns its object about its own axes at a speed per second of game time.
class CameraRotator : public Component {
 public:
  SCOPELINE_COMPONENT(CameraRotator)
  float speedRotatorx = 0.0f;
  float speedRotatory = 0.0f;
  float speedRotatorz = 0.0f;
  float speedTouch = 2.0f;
  float yaw = 0.0f;
  void Update() override;
};

// Spins its object by a fixed angle every frame (not scaled by time: a pause does not stop it).
class WheelMover : public Component {
 public:
  SCOPELINE_COMPONENT(WheelMover)
  float turnSpeed = 10.0f;
  bool X = false;
  bool Y = false;
  bool Z = false;
  float direction = 1.0f;
  void Update() override;
};

class Ponit : public Component {
 public:
  SCOPELINE_COMPONENT(Ponit)
  bool Assigned = false;
  void Start() override { Assigned = false; }
};

}  // namespace scopeline
