/*
 * Opens an SDL window with an OpenGL ES 3.0 context and turns SDL's event queue into engine input.
 * Pump drains the queue through Handle, then gives the desktop input one timed frame. Handle first
 * lets go of held touches if the window went away, then offers the event to the desktop input, and
 * maps only what that leaves. The mouse flag and the finger map record which touches the engine
 * believes are down, so a lift with no matching press is dropped. Context changes travel through
 * the same queue as a device reset event.
 */
#include "platform/window/window.h"

namespace scopeline {
std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  // GL ES 3.0 on a desktop too: what a phone has is what the game is drawn with. On X11, SDL
  // makes the ES context through GLX when the server offers ES 3.0 there, else through EGL.
  // GLX it is where it can: Mesa's software path shows a frame through shared memory there, but
  // copies it through the X socket through EGL, a quarter of a frame's time at 1280x720.
  // A finger is a finger and a mouse a mouse: the window maps each itself.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("window: no video: ") + SDL_GetError();
    return nullptr;
  }
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The world is drawn straight into the window, so the window holds its depth.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // From here on the unique_ptr owns everything made so far: an early return runs the destructor,
  // which frees what exists and gives back the subsystems started above.
  std::unique_ptr<Window> w(new Window());
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (!w->window_) {
    error = std::string("window: cannot open: ") + SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("window: no OpenGL ES 3.0 context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // The interval applies to the context that is current, so this has to follow SDL_GL_MakeCurrent.
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  return w;
}

Window::~Window() {
  // Teardown runs in reverse of Open: the context needs its window, and the window needs the video
  // subsystem. Either handle may be null when Open stopped halfway.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  // SDL counts subsystem starts, so the flags must match those in Open for the counts to balance.
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void Window::DrawableSize(int& width, int& height) const {
  // On a high-DPI display this can be larger than SDL_GetWindowSize, which the input code uses
  // because SDL gives mouse positions in window units.
  SDL_GL_GetDrawableSize(window_, &width, &height);
}

bool Window::ReplaceContext(std::string& error) {
  // The old context is released from the thread before it is deleted. If no new one can be made,
  // context_ is left null and the destructor skips it.
  SDL_GL_MakeCurrent(window_, nullptr);
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("window: no new OpenGL ES 3.0 context: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // The reset is queued rather than acted on here, so the game learns of it from the next Pump, by
  // the same path as a reset that SDL sends itself.
  SDL_Event reset{};
  reset.type = SDL_RENDER_DEVICE_RESET;
  SDL_PushEvent(&reset);
  return true;
}

void Window::AdoptCurrentContext() {
  // The old handle is overwritten, not deleted. After ReplaceContext the current context is
  // already the held one, so nothing changes; with no current context the held handle stays.
  if (SDL_GLContext current = SDL_GL_GetCurrentContext()) context_ = current;
}

void Window::Swap() {
  SDL_GL_SwapWindow(window_);
}

int EngineKey(SDL_Keycode key) {
  // SDL's codes for letters and digits are their ASCII values, so they pass through unchanged:
  // SDLK_a gives 97. Other keys need a case below, or they come out as 0, which Handle takes as no
  // key.
  if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9))
    return static_cast<int>(key);
  switch (key) {
    case SDLK_SPACE:
      return keycode::kSpace;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return keycode::kEscape;
    case SDLK_UP:
      return keycode::kUp;
    case SDLK_DOWN:
      return keycode::kDown;
    case SDLK_LEFT:
      return keycode::kLeft;
    case SDLK_RIGHT:
      return keycode::kRight;
    default:
      return 0;
  }
}

// The callback captures `this`, so the object must stay where it was built. It works out the scale
// at each call and so follows a resized window.
WindowInput::WindowInput(Window& window)
    : window_(&window), desktop_([this] { return 1.0f / Fit().scale; }) {}

render::CanvasFit WindowInput::Fit() const {
  int w = 0, h = 0;
  // The size is read afresh on every call, so no cached fit has to be kept in step with resize
  // events.
  SDL_GetWindowSize(window_->sdl(), &w, &h);
  return render::CanvasFit::For(static_cast<float>(w), static_cast<float>(h));
}

Vec2 WindowInput::FromWindow(float x, float y) const {
  return Fit().ToCanvas({x, y});
}

PumpResult WindowInput::Pump(Engine& engine) {
  PumpResult result;
  SDL_Event event;
  // One result gathers the whole queue: flags add up, while `focused` keeps the value of the last
  // event that set it.
  while (SDL_PollEvent(&event))
    Handle(event, engine, result);
  const Uint64 now = SDL_GetPerformanceCounter();
  // The first Pump has no earlier time to measure from and passes 0 seconds.
  const double seconds = lastPump_ ? static_cast<double>(now - lastPump_) /
                                         static_cast<double>(SDL_GetPerformanceFrequency())
                                   : 0.0;
  lastPump_ = now;
  // The step is capped so that a stall doesn't become one huge movement: a 2 s pause counts as 0.1
  // s.
  desktop_.Frame(engine, std::min(seconds, 0.1));
  return result;
}

namespace {
// One departure can match several times, for instance minimised and then focus lost. The later
// calls to LetGo find no touch left to cancel.
bool WentAway(const SDL_Event& e) {
  if (e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_DIDENTERBACKGROUND) return true;
  return e.type == SDL_WINDOWEVENT &&
         (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN ||
          e.window.event == SDL_WINDOWEVENT_MINIMIZED);
}
}  // namespace

void WindowInput::LetGo(const SDL_Event& away, Engine& engine) {
  if (mouseDown_) engine.input().TouchCancel(0);
  mouseDown_ = false;
  for (const auto& [sdlId, finger] : fingers_)
    engine.input().TouchCancel(finger);
  // With the map empty and mouseDown_ false, a late motion or lift of a cancelled finger, or a
  // late button release, is ignored by Handle.
  fingers_.clear();
  // The keys and pads let go as they do when the focus is lost, whichever way the window went.
  if (away.type != SDL_WINDOWEVENT || away.window.event != SDL_WINDOWEVENT_FOCUS_LOST) {
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    lost.window.windowID = SDL_GetWindowID(window_->sdl());
    desktop_.Handle(lost, engine, [](int, int) { return false; });
  }
}

void WindowInput::Handle(const SDL_Event& e, Engine& engine, PumpResult& result) {
  const auto onElement = [&](int x, int y) {
    return engine.events().ElementAt(FromWindow(static_cast<float>(x), static_cast<float>(y))) !=
           nullptr;
  };
  // This has to come before the desktop input sees the event: if that takes it, the return below
  // would leave touches held down.
  if (WentAway(e)) LetGo(e, engine);
  // An event taken here never reaches the switch, so a mouse press the desktop input uses doesn't
  // also become finger 0.
  if (desktop_.Handle(e, engine, onElement)) return;
  switch (e.type) {
    case SDL_QUIT:
      result.quit = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) result.quit = true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
          e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        result.focusChanged = true;
        result.focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      result.focusChanged = true;
      result.focused = false;
      // Each direction clears the other, so after a trip to the background and back within one
      // Pump only toForeground is set.
      result.toBackground = true;
      result.toForeground = false;
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      result.focusChanged = true;
      result.focused = true;
      result.toForeground = true;
      result.toBackground = false;
      break;
    case SDL_APP_LOWMEMORY:
      result.lowMemory = true;
      break;
    case SDL_APP_TERMINATING:
      result.terminating = true;
      result.quit = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      // The window takes over the new context before the caller hears of the loss and begins to
      // rebuild its GL objects.
      window_->AdoptCurrentContext();
      result.contextLost = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Mouse events that SDL makes out of touches carry SDL_TOUCH_MOUSEID; they are skipped, as
      // the finger events below already report the touch.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
        mouseDown_ = true;
        const Vec2 at = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        engine.input().TouchDown(0, at);
        engine.input().SetPointer(at);
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) {
        const Vec2 at = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        // Without the button held, only the pointer moves, so hovering makes no drag.
        if (mouseDown_) engine.input().TouchMove(0, at);
        engine.input().SetPointer(at);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      // The mouseDown_ test drops a release whose press was taken by the desktop input or
      // cancelled by LetGo.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
        mouseDown_ = false;
        const Vec2 at = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        engine.input().TouchUp(0, at);
        engine.input().SetPointer(at);
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window, so they are scaled to window units
      // first: x = 0.5 in a window 1280 wide is 640.
      int w = 0, h = 0;
      SDL_GetWindowSize(window_->sdl(), &w, &h);
      const Vec2 at =
          FromWindow(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
      if (e.type == SDL_FINGERDOWN) {
        // The smallest engine finger not in use; 0 is the mouse's.
        int id = 1;
        // With 1 and 3 in use, id 1 is found taken and the loop steps to 2, which is free; the
        // break leaves before ++id runs, so the finger gets 2.
        for (bool taken = true; taken; ++id) {
          taken = false;
          for (const auto& [sdlId, used] : fingers_)
            taken = taken || used == id;
          if (!taken) break;
        }
        fingers_[e.tfinger.fingerId] = id;
        engine.input().TouchDown(id, at);
        break;
      }
      auto it = fingers_.find(e.tfinger.fingerId);
      // A finger whose press isn't on record, such as one cancelled by LetGo, has no engine id to
      // report.
      if (it == fingers_.end()) break;
      if (e.type == SDL_FINGERMOTION) {
        engine.input().TouchMove(it->second, at);
      } else {
        engine.input().TouchUp(it->second, at);
        fingers_.erase(it);
      }
      break;
    }
    case SDL_KEYDOWN:
      // Auto-repeat is dropped, so a held key counts as one press.
      if (!e.key.repeat) {
        if (const int key = EngineKey(e.key.keysym.sym)) engine.input().KeyDown(key);
      }
      break;
    case SDL_KEYUP:
      if (const int key = EngineKey(e.key.keysym.sym)) engine.input().KeyUp(key);
      break;
    default:
      break;
  }
}

}  // namespace scopeline
