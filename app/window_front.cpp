#include "window_front.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <random>

#include "content/rifles.h"
#include "platform/files/kept_files.h"
#include "platform/render/shipped_files.h"
#include "content/content.h"
#include "platform/store/save_folder.h"
#ifdef SCOPELINE_AUDIO
#include "content/data_files.h"
#include "platform/audio/audio_player.h"
#endif
#include "platform/window/pad_rumble.h"
#include "platform/kit/fps_player.h"
#include "platform/window/screen_metrics.h"
#include "state/display_settings.h"

namespace scopeline {
namespace {

// A picture as PNG bytes; nothing, with `error` set, when it cannot be encoded.
std::optional<std::string> EncodePng(std::vector<uint8_t>& rgba, int width, int height,
                                     std::string& error) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
  SDL_RWops* sink = SDL_AllocRW();
  if (!surface || !sink) {
    error = SDL_GetError();
    if (surface) SDL_FreeSurface(surface);
    if (sink) SDL_FreeRW(sink);
    return std::nullopt;
  }
  std::string png;
  sink->type = SDL_RWOPS_UNKNOWN;
  sink->hidden.unknown.data1 = &png;
  sink->size = [](SDL_RWops*) -> Sint64 { return -1; };
  sink->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
  sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  sink->write = [](SDL_RWops* self, const void* bytes, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)
        ->append(static_cast<const char*>(bytes), size * count);
    return count;
  };
  sink->close = [](SDL_RWops*) -> int { return 0; };  // freed below
  const bool ok = IMG_SavePNG_RW(surface, sink, 0) == 0;
  if (!ok) error = IMG_GetError();
  SDL_FreeRW(sink);
  SDL_FreeSurface(surface);
  if (!ok) return std::nullopt;
  return png;
}

// Writes `bytes` as the file `file`: into a new scratch file beside it (mode 0644, less what the
// umask takes away), then renamed over it, so that nobody sees half a picture and whatever was
// at `file`, a link included, is replaced rather than written through. False, with `error`
// set, leaving `file` as it was.
bool WriteReplacing(const std::filesystem::path& file, std::string_view bytes,
                    std::string& error) {
  static std::mt19937 names{std::random_device{}()};
  std::filesystem::path scratch;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    scratch = files::WithSuffix(file, ".tmp-" + std::to_string(names() % 1000000));
    fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = files::ErrnoMessage(errno);
    return false;
  }
  bool written = true;
  for (size_t done = 0; written && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += static_cast<size_t>(n);
  }
  written = written && ::fsync(fd) == 0;
  if (!written) error = files::ErrnoMessage(errno);
  if (::close(fd) != 0 && written) {
    written = false;
    error = files::ErrnoMessage(errno);
  }
  if (written && ::rename(scratch.c_str(), file.c_str()) != 0) {
    written = false;
    error = files::ErrnoMessage(errno);
  }
  if (!written) ::unlink(scratch.c_str());
  return written;
}

class ConsoleView : public sim::FrameView {
 public:
  explicit ConsoleView(std::unique_ptr<GameWindow> window) : window_(std::move(window)) {}
  void Show(Engine& engine) override {
    Pump(engine);
    window_->Draw(engine);
  }
  bool Screenshot(Engine& engine, const std::string& file, std::string& error) override {
    return window_->Screenshot(engine, file, error);
  }
  bool Closed() override {
    SDL_PumpEvents();
    closed_ = closed_ || SDL_HasEvent(SDL_QUIT);
    return closed_;
  }

 private:
  // The script is the only player: the window's own input is left out, all but its closing.
  void Pump(Engine&) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT ||
          (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
        closed_ = true;
      }
    }
  }
  std::unique_ptr<GameWindow> window_;
  bool closed_ = false;
};

// What the game reports while it plays: scene loads and log lines printed as the console prints
// them, and the links it opens sent to the system's browser.
class PlayReports : public EngineObserver {
 public:
  explicit PlayReports(std::ostream& out) : out_(out) {}
  void OnLog(std::string_view line) override { out_ << "log " << line << '\n'; }
  void OnSceneLoaded(std::string_view name) override { out_ << "scene " << name << '\n'; }
  void OnOpenUrl(std::string_view url) override {
    const std::string address(url);
    out_ << "url " << sim::Quote(address) << '\n';
    if (SDL_OpenURL(address.c_str()) != 0) out_ << "log play: cannot open " << address << '\n';
  }

 private:
  std::ostream& out_;
};

#ifdef SCOPELINE_AUDIO
// The game's sound: the synthesised clips, mixed by the game, on the sound card.
class MixerAudio : public AudioOutput {
 public:
  MixerAudio(Engine& engine, audio::SoundBook book, audio::MixPlan plan)
      : player_(engine, std::move(book), std::move(plan)) {}
  void SetPaused(bool paused) override { player_.SetPaused(paused); }
  void Update() override { player_.Update(); }

 private:
  audio::AudioPlayer player_;
};
#endif

}  // namespace

// The sound this build can play; nothing (a silent game, said in the log) when it has none.
std::unique_ptr<AudioOutput> MakeGameAudio(Engine& engine) {
#ifdef SCOPELINE_AUDIO
  std::string error;
  // The game's clips with every rifle's shot from the rifle table.
  const auto recipes = content::SoundRecipes(error);
  auto book = recipes ? audio::SoundBook::Parse(*recipes, error) : std::nullopt;
  if (!book) {
    engine.Log("sound: " + error + "; the game is silent");
    return nullptr;
  }
  // How loud each clip plays.
  const auto mix = content::SoundFile("mix.json");
  auto plan = mix ? audio::MixPlan::Parse(*mix, error) : std::nullopt;
  if (!plan) {
    engine.Log("sound: " + (mix ? error : std::string("mix.json: no such content file")) +
               "; the game is silent");
    return nullptr;
  }
  return std::make_unique<MixerAudio>(engine, std::move(*book), std::move(*plan));
#else
  engine.Log("sound: this build has no SDL2 audio; the game is silent");
  return nullptr;
#endif
}

std::filesystem::path AtlasFolder() {
  if (const char* own = std::getenv("SCOPELINE_ASSETS"); own && *own) return own;
  return render::ShippedFolder() / "atlas";
}

std::unique_ptr<GameWindow> GameWindow::Open(const WindowOptions& options, Engine& engine,
                                             std::string& error) {
  std::unique_ptr<GameWindow> g(new GameWindow());
  auto start = std::chrono::steady_clock::now();
  auto lap = [&start] {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - start).count();
    start = now;
    return ms;
  };
  g->window_ = Window::Open(options, error);
  if (!g->window_) return nullptr;
  g->openTimes_.window = lap();
  g->renderer_ =
      render::Renderer::Create([&engine](std::string_view line) { engine.Log(line); }, error);
  if (!g->renderer_) return nullptr;
  g->openTimes_.renderer = lap();
  std::string atlasError;
  if (auto atlas = render::PictureAtlas::Load(AtlasFolder(), atlasError)) {
    g->renderer_->SetPictures(std::move(*atlas));
  } else {
    engine.Log(atlasError + "; every picture is drawn as a placeholder");
  }
  g->openTimes_.pictures = lap();
  g->input_ = std::make_unique<WindowInput>(*g->window_);
  g->engine_ = &engine;
  g->gameThread_ = std::this_thread::get_id();
  // SDL would otherwise send a marker event through the watch lock at every poll, so the game's
  // thread would wait on that lock whenever another thread's watch holds it for the game to act.
  SDL_EventState(SDL_POLLSENTINEL, SDL_IGNORE);
  SDL_AddEventWatch(&GameWindow::Watch, g.get());
  g->watching_ = true;
  for (const std::string& problem : g->input_->desktop().Bind(content::DesktopBindings()))
    engine.Log(problem);
  // A hit on the player buzzes the pads this window opens (it asks SDL only while SDL runs, so
  // it outlives the window safely).
  engine.Provide<Haptics>(std::make_unique<PadRumble>());
  g->Lay(engine);
  return g;
}

GameWindow::~GameWindow() {
  if (watching_) SDL_DelEventWatch(&GameWindow::Watch, this);
}

int GameWindow::Watch(void* self, SDL_Event* event) {
  auto* g = static_cast<GameWindow*>(self);
  switch (event->type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
    case SDL_APP_LOWMEMORY:
    case SDL_APP_TERMINATING:
      break;
    default:
      return 1;
  }
  if (std::this_thread::get_id() == g->gameThread_) {
    g->Act(event->type);
    return 1;
  }
  // Another thread (the phone's own): the game's state and GL belong to the game's thread,
  // which acts at its next Pump; this call returns when it has.
  std::unique_lock<std::mutex> lock(g->askedLock_);
  g->asked_.push_back(event->type);
  const uint64_t mine = ++g->askedCount_;
  g->actedOn_.wait_for(lock, std::chrono::milliseconds(kWatchPatienceMs),
                       [&] { return g->actedCount_ >= mine; });
  return 1;
}

void GameWindow::ActOnAsked() {
  std::vector<Uint32> asked;
  uint64_t count = 0;
  {
    std::lock_guard<std::mutex> lock(askedLock_);
    asked.swap(asked_);
    count = askedCount_;
  }
  for (Uint32 type : asked) Act(type);
  if (asked.empty()) return;
  {
    std::lock_guard<std::mutex> lock(askedLock_);
    actedCount_ = count;
  }
  actedOn_.notify_all();
}

void GameWindow::Act(Uint32 type) {
  Engine& engine = *engine_;
  switch (type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      if (background_) break;
      background_ = true;
      engine.ApplicationPaused(true);
      if (audio_) audio_->SetPaused(true);
      // The system may end a backgrounded app without a word: what is written must be kept now.
      engine.store().Flush();
      engine.Log("app: in the background; the store is flushed");
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (!background_) break;
      background_ = false;
      engine.ApplicationPaused(false);
      if (audio_) audio_->SetPaused(false);
      engine.Log("app: back in the foreground");
      break;
    case SDL_APP_LOWMEMORY:
      renderer_->ReleaseUnused();
      break;
    case SDL_APP_TERMINATING:
      engine.store().Flush();
      engine.Log("app: the system ends the game; the store is flushed");
      break;
    default:
      break;
  }
}

PumpResult GameWindow::Pump(Engine& engine) {
  // Laid out first: what another thread asked is acted on right before the events are taken,
  // as SDL takes them under the lock that thread's call may be holding.
  Lay(engine);
  ActOnAsked();
  return input_->Pump(engine);
}

void GameWindow::Apply(const PumpResult& events, Engine& engine, AudioOutput* audio) {
  if (audio) audio_ = audio;
  ActOnAsked();
  if (events.contextLost) renderer_->LoseContext();
  if (renderer_->contextLost()) {
    std::string error;
    if (!renderer_->Restore(error)) engine.Log(error + "; trying again at the next frame");
  }
  // The life-cycle events themselves were acted on by the watch as they were sent.
  if (events.focusChanged && !events.toBackground && !events.toForeground && audio &&
      !background_) {
    audio->SetPaused(!events.focused);
  }
}

void GameWindow::Lay(Engine& engine) {
  LayOutForWindow(window_->sdl(), engine);
  LayOutElements(engine);
}

bool GameWindow::Draw(Engine& engine) {
  // The picture on screen stays until the new scene can be shown whole.
  if (!engine.ReadyToShow()) return false;
  Lay(engine);
  int w = 0, h = 0;
  window_->DrawableSize(w, h);
  renderer_->Draw(engine, w, h);
  window_->Swap();
  return true;
}

bool GameWindow::Screenshot(Engine& engine, const std::string& file, std::string& error) {
  if (!engine.ReadyToShow()) {
    error = "screenshot: the scene's first frame has not run yet";
    return false;
  }
  Lay(engine);
  int w = 0, h = 0;
  window_->DrawableSize(w, h);
  renderer_->Draw(engine, w, h);
  // Read before the swap: afterwards the back buffer holds nothing defined.
  int width = 0, height = 0;
  std::vector<uint8_t> rgba = renderer_->ReadFrame(width, height);
  window_->Swap();
  if (width == 0 || height == 0) {
    error = "screenshot: nothing drawn yet";
    return false;
  }
  std::string why;
  const auto png = EncodePng(rgba, width, height, why);
  if (!png || !WriteReplacing(file, *png, why)) {
    error = "screenshot: cannot write " + file + ": " + why;
    return false;
  }
  return true;
}

std::vector<uint8_t> GameWindow::DrawAndRead(Engine& engine, int& width, int& height) {
  Lay(engine);
  int w = 0, h = 0;
  window_->DrawableSize(w, h);
  renderer_->Draw(engine, w, h);
  std::vector<uint8_t> rgba = renderer_->ReadFrame(width, height);
  window_->Swap();
  return rgba;
}

std::unique_ptr<sim::FrameView> MakeConsoleView(const sim::Options& options, Engine& engine,
                                                std::string& error) {
  auto window = GameWindow::Open(WindowOptions::Scripted(options.screenWidth, options.screenHeight),
                                 engine, error);
  if (!window) return nullptr;
  return std::make_unique<ConsoleView>(std::move(window));
}

std::optional<std::string> NoDisplay() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  // A driver named by hand is the developer's choice, whatever it shows.
  if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return std::nullopt;
  return "no display (DISPLAY and WAYLAND_DISPLAY are unset); set SDL_VIDEODRIVER to play "
         "with another video driver";
}

int Play(const PlayOptions& options, std::ostream& out, std::ostream& err,
         const AudioFactory& makeAudio) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point started = Clock::now();
  auto since = [](Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
  };
  // Without a display SDL would fall back to a driver that shows nothing, and the game would
  // play unseen, holding the save.
  if (const auto why = NoDisplay()) {
    err << "scopeline play: " << *why << '\n';
    return 2;
  }
  HostOptions run;
  run.save = options.save.empty() ? DefaultSaveFolder() : options.save;
  if (run.save->empty()) {
    err << "scopeline play: no save folder: set XDG_DATA_HOME or HOME, or give --save DIR\n";
    return 2;
  }
  // A window's frames never wait for a worker.
  run.handOver = HandOver::kWhenReady;
  run.developerAids = options.developer;
  run.inset = options.inset;
  run.dpi = options.dpi;
  PlayReports reports(out);
  Host host(run, {.engine = &reports});
  if (!host.Open()) {
    err << "scopeline play: " << host.openError() << '\n';
    return sim::kExitFolderInUse;
  }
  Engine& engine = host.engine();
  const double hostMs = since(started);
  WindowOptions w;
  w.width = options.width;
  w.height = options.height;
  w.fullscreen = options.fullscreen;
  std::string error;
  auto window = GameWindow::Open(w, engine, error);
  if (!window) {
    err << "scopeline play: " << error << '\n';
    return 1;
  }
  Clock::time_point lap = Clock::now();
  std::unique_ptr<AudioOutput> audio = makeAudio ? makeAudio(engine) : MakeGameAudio(engine);
  window->SetAudio(audio.get());
  const double soundMs = since(lap);
  lap = Clock::now();

  host.Boot();
  const double bootMs = since(lap);
  bool shown = false;
  // With no quality stored yet, the first mission's frames choose one.
  FirstQualityPick pick;
  Uint64 last = SDL_GetPerformanceCounter();
  const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
  while (true) {
    const PumpResult events = window->Pump(engine);
    window->Apply(events, engine, audio.get());
    if (events.quit || engine.quitRequested()) break;
    const Uint64 now = SDL_GetPerformanceCounter();
    // The real time since the last frame; the host clamps a stalled one.
    const double frameSeconds = static_cast<double>(now - last) / ticks;
    host.Frame(frameSeconds);
    last = now;
    out.flush();
    if (audio) audio->Update();
    if (window->inBackground()) {
      // No surface to draw on: wait for the system's next event instead of spinning.
      SDL_WaitEventTimeout(nullptr, 100);
      continue;
    }
    const bool drawn = window->Draw(engine);
    // Timed while a mission's world is drawn, the menus being no measure of a device.
    if (drawn && !pick.done() && FpsPlayer::instance && pick.Frame(engine, frameSeconds * 1000.0)) {
      engine.Log("play: graphics quality " + std::string(NameOf(engine.graphicsQuality())) +
                 " picked from the first mission's frame times");
    }
    if (drawn && !shown) {
      shown = true;
      // Where the start-up went, for whoever measures it.
      const GameWindow::OpenTimes& t = window->openTimes();
      auto ms = [](double v) { return std::to_string(static_cast<long>(std::lround(v))); };
      engine.Log("play: first frame shown after " + ms(since(started)) + " ms (store " +
                 ms(hostMs) + ", window " + ms(t.window) + ", renderer " + ms(t.renderer) +
                 ", pictures " + ms(t.pictures) + ", sound " + ms(soundMs) + ", first scene " +
                 ms(bootMs) + ")");
      out.flush();
    }
  }
  audio.reset();
  window.reset();
  host.Close();  // every write reaches the save, then it closes
  out.flush();
  return 0;
}

}  // namespace scopeline
