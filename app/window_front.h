#pragma once
// The game in a window: `scopeline play`, and the window that `scopeline sim --window` draws
// its frames in. Both draw with the same renderer from the same scenes.

#include <condition_variable>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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
  ~GameWindow();
  // Handles the waiting events: input goes to `engine`. First does what another thread's
  // life-cycle event asked of this one (see below).
  PumpResult Pump(Engine& engine);
  // The system's life-cycle events are acted on as SDL sends them, before its call returns
  // (an event watch): on a phone SDL sends them from the system's own thread, and the system
  // may freeze or end the app as soon as that call returns. Sent to the background: the
  // running mission pauses as its pause button pauses it, the sound stops and the store is
  // flushed. Back in the foreground: the sound plays again and the mission stays paused. Low
  // memory: the renderer gives back what it can make again. Terminating: the store is flushed
  // (the caller then ends, as Pump's `quit` says). An event sent on the game's own thread is
  // acted on at once; one sent on another thread waits until the game's thread has acted on it
  // at its next Pump (for at most kWatchPatienceMs, after which it is done all the same, late).
  // The same events, taken from the queue by Pump, are not acted on again.
  static constexpr int kWatchPatienceMs = 1000;
  // The sound the life-cycle events pause and resume; may be null, for a silent run.
  void SetAudio(AudioOutput* audio) { audio_ = audio; }
  // Does what the other events of the last Pump ask of the game besides input: the window's
  // focus pauses and resumes the sound (`audio`, which may be null; it becomes the sound of
  // SetAudio too); a new GL context: the renderer makes everything it draws with again (and
  // tries again at the next call while it cannot). The input has already lifted every finger
  // when the window went away (a cancelled touch).
  // Gives the engine the layout of the window as it is now (screen_metrics.h) and places the
  // elements on it.
  void Lay(Engine& engine);
  void Apply(const PumpResult& events, Engine& engine, AudioOutput* audio);
  // Between going to the background and coming back: nothing is drawn (a phone gives a
  // backgrounded app no surface to draw on).
  bool inBackground() const { return background_; }
  // Draws the scene as it stands and shows it; false when the scene is not ready to show (the
  // picture on the screen stays).
  bool Draw(Engine& engine);
  // Draws the scene, writes it as a PNG to `file`, then shows it. False with `error` set when
  // the picture cannot be written (the frame is shown all the same).
  bool Screenshot(Engine& engine, const std::string& file, std::string& error);
  // Draws the scene and gives its pixels (as Renderer::ReadFrame), then shows it.
  std::vector<uint8_t> DrawAndRead(Engine& engine, int& width, int& height);
  render::Renderer& renderer() { return *renderer_; }
  // What opening the window took, in milliseconds: the window and its GL context, the renderer
  // (shaders, fonts, the text page), the pictures' files.
  struct OpenTimes {
    double window = 0, renderer = 0, pictures = 0;
  };
  const OpenTimes& openTimes() const { return openTimes_; }
  Window& window() { return *window_; }
  WindowInput& input() { return *input_; }

 private:
  GameWindow() = default;
  // SDL's event watch: every event, as it is sent, on whichever thread sends it.
  static int Watch(void* self, SDL_Event* event);
  // Does what life-cycle event `type` asks, on the game's thread.
  void Act(Uint32 type);
  // Acts on what other threads' events asked, in the order they came.
  void ActOnAsked();

  std::unique_ptr<Window> window_;
  std::unique_ptr<render::Renderer> renderer_;
  std::unique_ptr<WindowInput> input_;
  Engine* engine_ = nullptr;
  AudioOutput* audio_ = nullptr;
  bool background_ = false;
  bool watching_ = false;
  OpenTimes openTimes_;
  std::thread::id gameThread_;
  std::mutex askedLock_;
  std::condition_variable actedOn_;
  std::vector<Uint32> asked_;  // events of other threads not yet acted on
  uint64_t askedCount_ = 0, actedCount_ = 0;
};

// `scopeline sim --window`: the console's frames in a window of the screen's size, drawn as fast
// as the script runs them (never waiting for the display).
std::unique_ptr<sim::FrameView> MakeConsoleView(const sim::Options& options, Engine& engine,
                                                std::string& error);

// Makes the sound of a run; may give nothing (a silent game). Play's default is the game's own
// synthesised sound through SDL's audio device, when the build has a window.
using AudioFactory = std::function<std::unique_ptr<AudioOutput>(Engine&)>;
// The game's own synthesised sound through SDL's audio device; nothing (a silent game, said in the log)
// when the build has none or its recipes cannot be read.
std::unique_ptr<AudioOutput> MakeGameAudio(Engine& engine);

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
