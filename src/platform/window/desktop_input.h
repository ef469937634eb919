#pragma once
// A mouse and keyboard, and gamepads, driving the scene's PlayerActions (a mission's controls) as
// the game's table of bindings says (Bind).
//
// A left click on the free part of the view captures the mouse; while captured its moves turn the
// view and its buttons and wheel do what they are bound to. Escape lets the mouse go (and only
// when it is free is Escape the back key). Gamepads go through SDL's game-controller interface,
// plugged in or pulled out at any time; sticks past a dead zone, triggers past half their travel.
// Without bindings only the mouse's capture and look work.

#include <SDL.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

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

  // Takes `bindings` in place of those before; an input bound twice does what its last binding
  // says. Gives one line for each binding whose input has no such name (it is left out).
  std::vector<std::string> Bind(std::span<const InputBinding> bindings);

  // Takes the event when it is the desktop player's; false leaves it to the window's touches.
  // `onElement` says whether a window point lies on an interface element that takes fingers.
  bool Handle(const SDL_Event& e, Engine& engine,
              const std::function<bool(int x, int y)>& onElement);
  // Once per drawn frame: the look stick turns the view for the time that passed; lets the
  // mouse go when the scene no longer takes actions.
  void Frame(Engine& engine, double seconds);

  bool captured() const { return captured_; }
  int gamepads() const { return static_cast<int>(pads_.size()); }
  // The first active PlayerActions that takes actions now, if any.
  static PlayerActions* Receiver(const Engine& engine);

 private:
  struct Bound {
    InputBinding::Control control;
    PlayerVerb verb;
  };
  using Control = InputBinding::Control;

  bool HandleDevice(const SDL_Event& e, Engine& engine);
  bool HandleWithoutReceiver(const SDL_Event& e, Engine& engine);
  bool HandleMouse(const SDL_Event& e, PlayerActions& to,
                   const std::function<bool(int x, int y)>& onElement);
  bool HandleKey(const SDL_Event& e, PlayerActions& to);
  bool HandlePadAxis(const SDL_Event& e, PlayerActions& to);
  bool HandlePadButton(const SDL_Event& e, Engine& engine, PlayerActions& to);
  // A pressed or let-go input bound to `bound`; `from` tells it apart among the held ones.
  void Press(const Bound& bound, bool down, int from, PlayerActions& to);
  static void BackKey(Engine& engine, bool down);

  void Capture(bool on);
  void Release(PlayerActions* to);
  void UpdateMove(PlayerActions& to);
  bool Held(Control control) const;
  static Vec2 Stick(float x, float y);

  std::function<float()> canvasPerPixel_;
  std::map<SDL_Keycode, Bound> keys_;
  std::map<int, Bound> mouseButtons_;
  std::optional<Bound> wheelUp_, wheelDown_;
  std::map<int, Bound> padButtons_;
  std::map<int, Bound> padTriggers_;  // by axis
  std::map<int, Control> padSticks_;  // by the stick's x axis: kMove or kLook
  std::map<int, Control> held_;       // keys and pad buttons held down, by input
  std::map<int, bool> triggersDown_;  // by axis

  bool captured_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  Vec2 padMove_{0.0f}, padLook_{0.0f};
  bool padFire_ = false;
};

}  // namespace scopeline
