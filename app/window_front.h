#pragma once
// The game in a window: `scopeline play`, and the window that `scopeline sim --window` draws
// its frames in. Both draw with the same renderer from the same scenes.

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/window/audio_output.h"
#include "platform/window/window.h"
#include "sim_console.h"

namespace scopeline {

// The folder of the picture atlas: $SCOPELINE_ASSETS when set, else content/atlas next to the
// folder the program lies in (render::ShippedFolder()).
std::filesystem::path AtlasFolder();

// A window with its renderer and input, ready to draw an engine's scenes.
class GameWindow {
 public:
  static std::unique_ptr<GameWindow> Open(const WindowOptions& options, Engine& engine,
                                          std::string& error);
  // Handles the waiting events: input goes to `engine`.
  PumpResult Pump(Engine& engine) {
    Lay(engine);
    return input_->Pump(engine);
  }
  // Gives the engine the layout of the window as it is now (screen_metrics.h) and places the
  // elements on it.
  void Lay(Engine& engine);
  // Does what the system's events of the last Pump ask of the game besides input. Sent to the
  // background: the running mission pauses as its pause button pauses it, the sound stops
  // (the input has already lifted every finger, a cancelled touch) and the store is flushed.
  // Back in the foreground: the sound plays again and the mission stays paused. Low memory:
  // the renderer gives back what it can make again. Terminating: the store is flushed (the
  // caller then ends, as `events.quit` says). A new GL context: the renderer makes everything
  // it draws with again (and tries again at the next call while it cannot). `audio` may be
  // null, for a silent run.
  void Apply(const PumpResult& events, Engine& engine, AudioOutput* audio);
  // Between going to the background and coming back: nothing is drawn (a phone gives a
  // backgrounded app no surface to draw on).
  bool inBackground() const { return background_; }
  // Draws the scene as it stands and shows it.
  void Draw(Engine& engine);
  // Draws the scene, writes it as a PNG to `file`, then shows it. False with `error` set when
  // the picture cannot be written (the frame is shown all the same).
  bool Screenshot(Engine& engine, const std::string& file, std::string& error);
  // Draws the scene and gives its pixels (as Renderer::ReadFrame), then shows it.
  std::vector<uint8_t> DrawAndRead(Engine& engine, int& width, int& height);
  render::Renderer& renderer() { return *renderer_; }
  Window& window() { return *window_; }
  WindowInput& input() { return *input_; }

 private:
  GameWindow() = default;
  std::unique_ptr<Window> window_;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<WindowInput> input_;
  bool background_ = false;
};

// `scopeline sim --window`: the console's frames in a window of the screen's size, drawn as fast
// as the script runs them (never waiting for the display).
std::unique_ptr<sim::FrameView> MakeConsoleView(const sim::Options& options, Engine& engine,
                                                std::string& error);

// Makes the sound of a run; may give nothing (a silent game). Play's default is the game's own
// synthesised sound through SDL2_mixer, when the build has it.
using AudioFactory = std::function<std::unique_ptr<AudioOutput>(Engine&)>;

// `scopeline play`: boots the game from the splash in a window and plays it in real time until
// the window is closed or the system asks the game to quit; the save is flushed on the way out.
// Scene loads and log lines go to `out`, as the console prints them.
// With no display to open a window on (no DISPLAY or WAYLAND_DISPLAY), it says so and gives 2
// at once, the save untouched: a developer who wants another video driver (offscreen, say)
// names it in SDL_VIDEODRIVER.
int Play(const PlayOptions& options, std::ostream& out, std::ostream& err,
         const AudioFactory& makeAudio = {});

// Why `scopeline play` cannot show a window here, or nothing when it can: no display and no
// video driver asked for by name.
std::optional<std::string> NoDisplay();

}  // namespace scopeline
