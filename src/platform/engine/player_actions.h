#pragma once
// What a player with a mouse and keyboard or a gamepad does in a scene that takes it: the
// window's input finds the first active component that implements this and drives it, as a table
// of bindings says. Touch screens need none of it: fingers arrive as touches.

#include <string_view>

#include "platform/engine/math.h"

namespace scopeline {

// A verb of the scene's controls ("reload", "jump"), numbered by the game: the platform passes it
// from a binding to PlayerActions::Act and knows none of them.
using PlayerVerb = int;

// What the player turns the view with, as far as the run has seen: a hint can then name the
// input in the player's hands. Kept by the engine (Engine::State<InputInUse>()): the window's
// mouse, keyboard and gamepads and the scene's touch look write it as they are used.
enum class InputKind { kUnknown, kTouch, kMouse, kGamepad };
struct InputInUse {
  InputKind kind = InputKind::kUnknown;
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
  virtual void Act(PlayerVerb verb) = 0;
};

// One input of a mouse and keyboard or a gamepad and what it does while a scene takes actions.
// The game passes its table of them to the window (DesktopInput::Bind); the window's own habits
// stay its own: a left click on the free view captures the mouse, whose moves then turn the view,
// and Escape lets it go.
struct InputBinding {
  enum class Device {
    kKey,         // `name` as the keyboard names it: "W", "Left Shift", "Space"
    kMouse,       // "left", "middle", "right"
    kWheel,       // "up", "down"
    kPadButton,   // a gamepad's button: "a", "b", "x", "y", "back", "leftshoulder", "dpup", ...
    kPadTrigger,  // "lefttrigger", "righttrigger": pressed past half its travel
    kPadStick,    // "left", "right"
  };
  enum class Control {
    kVerb,  // acts `verb` as the input is pressed (a key held down does not repeat it)
    // Keys held down make a movement stick.
    kMoveAhead,
    kMoveBack,
    kMoveLeft,
    kMoveRight,
    kMove,  // a gamepad's stick moves
    kLook,  // a gamepad's stick turns the view
    kFire,  // fires while held
    kRun,   // runs while held
    kBack,  // the back key, in every scene (a gamepad's button)
  };
  Device device;
  std::string_view name;
  Control control;
  PlayerVerb verb = 0;  // for kVerb
};

}  // namespace scopeline
