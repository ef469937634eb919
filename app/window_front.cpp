#include "window_front.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "content/content.h"
#include "content/data_files.h"
#include "platform/store/save_folder.h"
#ifdef SCOPELINE_AUDIO
#include "platform/audio/audio_player.h"
#endif

namespace scopeline {
namespace {

bool ParseSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  try {
    size_t used = 0;
    width = std::stoi(text.substr(0, x), &used);
    if (used != x) return false;
    height = std::stoi(text.substr(x + 1), &used);
    if (used != text.size() - x - 1) return false;
  } catch (const std::exception&) {
    return false;
  }
  return width > 0 && height > 0 && width <= 16384 && height <= 16384;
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
// The game's sound: the synthesised clips played through SDL2_mixer.
class MixerAudio : public AudioOutput {
 public:
  MixerAudio(Engine& engine, audio::SoundBook book) : player_(engine, std::move(book)) {}
  void SetPaused(bool paused) override { player_.SetPaused(paused); }
  void Update() override { player_.Update(); }

 private:
  audio::AudioPlayer player_;
};
#endif

// The sound this build can play; nothing (a silent game, said in the log) when it has none.
std::unique_ptr<AudioOutput> GameAudio(Engine& engine) {
#ifdef SCOPELINE_AUDIO
  std::string error;
  const auto recipes = content::SoundFile("recipes.json");
  auto book = recipes ? audio::SoundBook::Parse(*recipes, error) : std::nullopt;
  if (!book) {
    engine.Log("sound: " + (recipes ? error : std::string("no recipes.json")) +
               "; the game is silent");
    return nullptr;
  }
  return std::make_unique<MixerAudio>(engine, std::move(*book));
#else
  engine.Log("sound: this build has no SDL2_mixer; the game is silent");
  return nullptr;
#endif
}

}  // namespace

std::filesystem::path AtlasFolder() {
  if (const char* own = std::getenv("SCOPELINE_ASSETS"); own && *own) return own;
  std::filesystem::path base;
  if (char* path = SDL_GetBasePath()) {
    base = path;
    SDL_free(path);
  }
  return base.parent_path().parent_path() / "content" / "atlas";
}

std::unique_ptr<GameWindow> GameWindow::Open(const WindowOptions& options, Engine& engine,
                                             std::string& error) {
  std::unique_ptr<GameWindow> g(new GameWindow());
  g->window_ = Window::Open(options, error);
  if (!g->window_) return nullptr;
  g->renderer_ =
      render::Renderer::Create([&engine](std::string_view line) { engine.Log(line); }, error);
  if (!g->renderer_) return nullptr;
  std::string atlasError;
  if (auto atlas = render::PictureAtlas::Load(AtlasFolder(), atlasError)) {
    g->renderer_->SetPictures(*atlas);
  } else {
    engine.Log(atlasError + "; every picture is drawn as a placeholder");
  }
  g->input_ = std::make_unique<WindowInput>(*g->window_);
  for (const std::string& problem : g->input_->desktop().Bind(content::DesktopBindings()))
    engine.Log(problem);
  return g;
}

void GameWindow::Draw(Engine& engine) {
  int w = 0, h = 0;
  window_->DrawableSize(w, h);
  renderer_->Draw(engine, w, h);
  window_->Swap();
}

bool GameWindow::Screenshot(Engine& engine, const std::string& file, std::string& error) {
  int w = 0, h = 0;
  window_->DrawableSize(w, h);
  renderer_->Draw(engine, w, h);
  // Read before the swap: afterwards the back buffer holds nothing defined.
  const bool saved = renderer_->SaveScreenshot(file, error);
  window_->Swap();
  return saved;
}

std::vector<uint8_t> GameWindow::DrawAndRead(Engine& engine, int& width, int& height) {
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

std::optional<PlayOptions> ParsePlayOptions(const std::vector<std::string>& args,
                                            std::string& error) {
  PlayOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--save" || a == "--screen") {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return std::nullopt;
      }
      const std::string& v = args[++i];
      if (a == "--save") {
        o.save = v;
      } else if (!ParseSize(v, o.width, o.height)) {
        error = "--screen wants WIDTHxHEIGHT in pixels, not '" + v + "'";
        return std::nullopt;
      }
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  return o;
}

int Play(const PlayOptions& options, std::ostream& out, std::ostream& err,
         const AudioFactory& makeAudio) {
  HostOptions run;
  run.save = options.save.empty() ? DefaultSaveFolder() : options.save;
  if (run.save->empty()) {
    err << "scopeline play: no save folder: set XDG_DATA_HOME or HOME, or give --save DIR\n";
    return 2;
  }
  // A window's frames never wait for a worker.
  run.handOver = HandOver::kWhenReady;
  PlayReports reports(out);
  Host host(run, {&reports});
  if (!host.Open()) {
    err << "scopeline play: " << host.openError() << '\n';
    return sim::kExitFolderInUse;
  }
  Engine& engine = host.engine();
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
  std::unique_ptr<AudioOutput> audio = makeAudio ? makeAudio(engine) : GameAudio(engine);

  host.Boot();
  Uint64 last = SDL_GetPerformanceCounter();
  const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
  while (true) {
    const PumpResult events = window->Pump(engine);
    if (events.quit) break;
    if (events.focusChanged && audio) audio->SetPaused(!events.focused);
    const Uint64 now = SDL_GetPerformanceCounter();
    // The real time since the last frame; the host clamps a stalled one.
    host.Frame(static_cast<double>(now - last) / ticks);
    last = now;
    out.flush();
    if (audio) audio->Update();
    window->Draw(engine);
  }
  audio.reset();
  window.reset();
  host.Close();  // every write reaches the save, then it closes
  out.flush();
  return 0;
}

}  // namespace scopeline
