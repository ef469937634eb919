#pragma once
// The desktop (and later the phone) window: an SDL2 window with an OpenGL ES 3.0 context, and
// its events turned into the engine's input on the reference canvas.

#include <SDL.h>

#include <map>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"
#include "platform/render/canvas.h"
#include "platform/window/desktop_input.h"

namespace scopeline {

struct WindowOptions {
  std::string title = "Scopeline";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool resizable = true;
  // Wait for the display at every swap (the game), or never (a scripted run at its own rate).
  bool vsync = true;
};

class Window {
 public:
  // Starts SDL's video, opens the window and makes its GL ES 3.0 context current. On failure
  // gives nothing and sets `error`.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The drawable's size in pixels.
  void DrawableSize(int& width, int& height) const;
  void Swap();
  SDL_Window* sdl() const { return window_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

// The engine's key code for an SDL key, or 0 when the game knows no such key. The phone's back
// key and Escape are the same key to the game.
int EngineKey(SDL_Keycode key);

// What the window's events asked for, besides input.
struct PumpResult {
  bool quit = false;            // the window was closed, or the system asked to quit
  bool focusChanged = false;
  bool focused = true;
};

// Turns SDL events into the engine's input: the left mouse button and the mouse's motion are
// finger 0, real touches are fingers of their own (from 1 up), all in reference-canvas pixels
// from the bottom-left corner; keys by the engine's names. Presses reach buttons and drags reach
// drag handlers through the object a finger went down on, as a phone's event system does.
class WindowInput {
 public:
  explicit WindowInput(Window& window);
  // Handles every waiting event.
  PumpResult Pump(Engine& engine);
  // Handles one event (also used by tests that make their own).
  void Handle(const SDL_Event& event, Engine& engine, PumpResult& result);
  // The button finger 0 holds down now, for its pressed look.
  const Button* pressed(const Engine& engine) const;
  // The mouse and keyboard and the gamepads of a player in a mission.
  DesktopInput& desktop() { return desktop_; }

 private:
  void Down(Engine& engine, int finger, Vec2 at);
  void Move(Engine& engine, int finger, Vec2 at);
  void Up(Engine& engine, int finger, Vec2 at);
  render::CanvasFit Fit() const;
  Vec2 FromWindow(float x, float y) const;

  Window* window_;
  std::map<SDL_FingerID, int> fingers_;  // SDL's finger ids to the engine's
  bool mouseDown_ = false;
  struct Held {
    ObjectRef target;  // the object the finger went down on (a button or a drag handler)
  };
  std::map<int, Held> held_;
  DesktopInput desktop_;
  Uint64 lastPump_ = 0;
};

// The object that a finger at `at` (canvas pixels) lands on: the topmost element under it that
// takes fingers, and from there the nearest object up its parents with a button or a drag
// handler. Nothing when no such object is there. With `anyElement`, the topmost element itself,
// whether or not it handles fingers.
GameObject* HitTest(const Engine& engine, Vec2 at, bool anyElement = false);

}  // namespace scopeline
