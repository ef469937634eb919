#pragma once
// What a player with a mouse and keyboard or a gamepad does in a scene that takes it: the
// window's input finds the first active component that implements this and drives it. Touch
// screens need none of it: fingers arrive as touches.

#include "platform/engine/math.h"

namespace scopeline {

enum class PlayerAction {
  kScope,        // the scope on or off
  kZoomIn,       // the next, narrower scope step
  kZoomOut,      // the previous, wider one
  kReload,
  kCrouch,
  kJump,
  kGrenade,
  kChangeRifle,
};

class PlayerActions {
 public:
  virtual ~PlayerActions() = default;
  // False while the scene's own interface for it is hidden (a pause menu, the won panel).
  virtual bool TakesActions() const = 0;
  // Turns the view by a move of this many reference-canvas pixels (+x right, +y up).
  virtual void LookBy(Vec2 pixels) = 0;
  // The movement stick: x to the right, y ahead, each from -1 to 1.
  virtual void SetMove(Vec2 stick) = 0;
  virtual void SetFiring(bool held) = 0;
  virtual void SetRunning(bool held) = 0;
  virtual void Act(PlayerAction action) = 0;
};

}  // namespace scopeline
