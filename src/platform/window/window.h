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

  // A window of a fixed size that never waits for the display: a scripted run, a test, a bench.
  static WindowOptions Scripted(int width, int height) {
    WindowOptions w;
    w.width = width;
    w.height = height;
    w.resizable = false;
    w.vsync = false;
    return w;
  }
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
  // Destroys the GL context and makes a new one current, as a phone does to an app it sent to
  // the background, and tells the game so (SDL_RENDER_DEVICE_RESET, as SDL tells it on
  // Android). Every GL object is gone with the old context. False with `error` set when no
  // new context can be made.
  bool ReplaceContext(std::string& error);
  // After SDL itself made a new context (its SDL_RENDER_DEVICE_RESET): that one is the
  // window's now.
  void AdoptCurrentContext();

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
  bool quit = false;  // the window was closed, or the system asked to quit
  bool focusChanged = false;
  bool focused = true;
  // The app's life cycle, as the system tells it (a phone's, or SDL's on a desktop): in the
  // order they came, the last one last.
  bool toBackground = false;    // will or did enter the background
  bool toForeground = false;    // did enter the foreground
  bool lowMemory = false;
  bool terminating = false;     // the system ends the app: store and end now
  bool contextLost = false;     // the GL context was made anew: every GL object is gone
};

// Turns SDL events into the engine's input: the left mouse button and the mouse's motion are
// finger 0, real touches are fingers of their own (from 1 up), all in reference-canvas pixels
// from the bottom-left corner; keys by the engine's names. The engine's event system makes
// presses and drags of them, as it does of a phone's touches.
class WindowInput {
 public:
  explicit WindowInput(Window& window);
  // Handles every waiting event.
  PumpResult Pump(Engine& engine);
  // Handles one event (also used by tests that make their own).
  void Handle(const SDL_Event& event, Engine& engine, PumpResult& result);
  // The mouse and keyboard and the gamepads of a player in a mission.
  DesktopInput& desktop() { return desktop_; }

 private:
  render::CanvasFit Fit() const;
  // The window went away (hidden, minimised, out of focus, sent to the background): every
  // finger and the mouse button it holds are cancelled, since their lifts will never come.
  void LetGo(const SDL_Event& away, Engine& engine);
  Vec2 FromWindow(float x, float y) const;

  Window* window_;
  std::map<SDL_FingerID, int> fingers_;  // SDL's finger ids to the engine's
  bool mouseDown_ = false;
  DesktopInput desktop_;
  Uint64 lastPump_ = 0;
};

}  // namespace scopeline
