#include "mission/motion.h"

#include "platform/engine/engine.h"

namespace scopeline {

const TypeInfo& CameraRotator::Type() {
  // One turn on demand, as a frame would make it (the console's `call CameraRotator.Update`).
  static const TypeInfo type = [] {
    TypeInfo t("CameraRotator");
    t.Op("Update", &CameraRotator::Update);
    return t;
  }();
  return type;
}

void CameraRotator::Update() {
  const float dt = engine().deltaTime();
  transform().Rotate({speedRotatorx * dt, speedRotatory * dt, speedRotatorz * dt});
}

const TypeInfo& WheelMover::Type() {
  // One turn on demand, as a frame would make it (the console's `call WheelMover.Update`).
  static const TypeInfo type = [] {
    TypeInfo t("WheelMover");
    t.Op("Update", &WheelMover::Update);
    return t;
  }();
  return type;
}

void WheelMover::Update() {
  const float angle = direction * turnSpeed;
  if (X) transform().Rotate({angle, 0.0f, 0.0f});
  if (Y) transform().Rotate({0.0f, angle, 0.0f});
  if (Z) transform().Rotate({0.0f, 0.0f, angle});
}

const TypeInfo& Ponit::Type() {
  static const TypeInfo type("Ponit");
  return type;
}

}  // namespace scopeline
