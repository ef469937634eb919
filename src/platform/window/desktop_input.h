#pragma once
// A mouse and keyboard, and gamepads, driving the scene's PlayerActions (a mission's controls).
//
// A click on the free part of the view captures the mouse; while captured its moves turn the
// view, the left button fires, the right one scopes and the wheel steps the zoom. Escape lets
// the mouse go (and only when it is free is Escape the back key). WASD move, R reloads, Shift
// runs while held, C crouches, Space jumps, G throws a grenade, Q changes the rifle.
//
// Gamepads through SDL's game-controller interface, plugged in or pulled out at any time: the
// left stick moves, the right stick looks, the right trigger fires and the left one scopes; A
// jumps, B crouches, X reloads, Y changes the rifle, the left shoulder throws a grenade, the right
// one runs while held, the pad's up and down step the zoom, Back is the back key.

#include <SDL.h>

#include <functional>
#include <map>

#include "platform/engine/engine.h"
#include "platform/engine/player_actions.h"

namespace scopeline {

class DesktopInput {
 public:
  // `canvasPerWindowPixel`: how many reference-canvas pixels one window pixel is, now.
  explicit DesktopInput(std::function<float()> canvasPerWindowPixel)
      : canvasPerPixel_(std::move(canvasPerWindowPixel)) {}
  ~DesktopInput();
  DesktopInput(const DesktopInput&) = delete;
  DesktopInput& operator=(const DesktopInput&) = delete;

  // Takes the event when it is the desktop player's; false leaves it to the window's touches.
  // `onElement` says whether a window point lies on an interface element that takes fingers.
  bool Handle(const SDL_Event& e, Engine& engine, const std::function<bool(int x, int y)>& onElement);
  // Once per drawn frame: the right stick turns the view for the time that passed; lets the
  // mouse go when the scene no longer takes actions.
  void Frame(Engine& engine, double seconds);

  bool captured() const { return captured_; }
  int gamepads() const { return static_cast<int>(pads_.size()); }
  // The first active PlayerActions that takes actions now, if any.
  static PlayerActions* Receiver(const Engine& engine);

 private:
  void Capture(bool on);
  void Release(PlayerActions* to);
  void UpdateMove(PlayerActions& to);
  static Vec2 Stick(float x, float y);

  std::function<float()> canvasPerPixel_;
  bool captured_ = false;
  bool keys_[4] = {};  // W, A, S, D
  bool shift_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  Vec2 padMove_{0.0f}, padLook_{0.0f};
  bool padFire_ = false, padScope_ = false, padRun_ = false;
};

}  // namespace scopeline
