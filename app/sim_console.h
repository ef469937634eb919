#pragma once
// `scopeline sim`: the game run headless, frame by frame, from a script. Every line is one
// command; the answers to `print` and the game's reports (log lines, scene loads, sounds, ...)
// go to standard output in the order they happen, flushed after every command so that another
// program can drive the console line by line through a pipe.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host.h"

namespace scopeline::sim {

struct Options {
  std::optional<std::filesystem::path> save;  // a fresh temporary folder when empty
  int fps = 60;
  uint32_t seed = 1;
  std::optional<LocalDateTime> clock;  // the real local clock when empty
  bool offline = false;
  int screenWidth = 1920;
  int screenHeight = 1080;
  bool window = false;  // also draw every frame in a window
  std::string script = "-";  // "-" reads standard input
};

// What draws the console's frames when it runs with a window. The console stays headless: the
// program that has a window hands one in.
class FrameView {
 public:
  virtual ~FrameView() = default;
  // Draws the scene as it stands now and shows it.
  virtual void Show(Engine& engine) = 0;
  // Writes the scene as it stands now as a PNG of the screen's size; false with `error` set.
  virtual bool Screenshot(Engine& engine, const std::string& file, std::string& error) = 0;
  // Whether the player closed the window (the run then stops after the current line).
  virtual bool Closed() = 0;
};
// Makes the view for a run with `--window` on the open run's engine; nothing (with `error`
// set) when there is none.
using FrameViewFactory =
    std::function<std::unique_ptr<FrameView>(const Options&, Engine&, std::string& error)>;

// Parses the options after `sim`. On a bad option, gives nothing and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

// Splits a script line into words: separated by spaces, a word with spaces written in double
// quotes (with \" and \\ inside). Gives nothing and sets `error` for an unterminated quote.
std::optional<std::vector<std::string>> SplitWords(const std::string& line, std::string& error);

// The run the options ask for, with worker results handed over at their due frame.
HostOptions HostOptionsOf(const Options& options);

// Numbers in their shortest exact decimal form: 1, 0.2, -38.
std::string FormatNumber(float value);
// A text between double quotes, with " and \ (and line breaks) escaped.
std::string Quote(const std::string& text);

// A front end on `host`: it hears everything the run reports, prints it, and acts on the run
// line by line. The run lasts as long as the host keeps it open.
class Console : private EngineObserver,
                private AdObserver,
                private GameServicesObserver,
                private Popup::Observer,
                private NotificationObserver {
 public:
  // Attaches the console's observers to `host`, which must outlive the console.
  Console(Host& host, std::ostream& out, std::ostream& err);
  ~Console() override;
  // With `--window`: the view that draws every frame, on the host's open run.
  void SetView(std::unique_ptr<FrameView> view) { view_ = std::move(view); }

  // Runs the script to its end or to the first bad line, opening the host's run first when it
  // is closed. Returns the exit status: 0 when every line ran, 1 when an expect failed, 2 for a
  // malformed line or an unknown name.
  int Run(std::istream& script);

 private:
  struct Failure {
    int status;
    std::string message;
  };
  using Words = std::vector<std::string>;

  std::optional<Failure> Execute(const std::string& line);
  std::optional<Failure> Command(const Words& words, const std::string& line);

  std::optional<Failure> Print(const Words& words);
  std::optional<Failure> Expect(const std::string& wanted);
  // The line `print` would give for the query starting `words` (used by print and expect).
  std::optional<Failure> Answer(const Words& words, std::vector<std::string>& lines);

  // The mission commands: shoot, zoom, prone, walk, player hp.
  std::optional<Failure> Mission(const Words& words);
  // The enemies of the mission being played, in scene order.
  std::vector<GameObject*> MissionEnemies() const;

  GameObject* Resolve(const std::string& name) const;
  // The shortest trailing path that names only this object (or its full path).
  std::string PathOf(const GameObject& object) const;
  void Emit(const std::string& line);
  void EnsureRunObjects();
  // One frame of the fixed step, drawn when there is a view.
  void StepFrame();

  // EngineObserver
  void OnLog(std::string_view line) override;
  void OnSceneLoaded(std::string_view name) override;
  void OnSound(std::string_view clip) override;
  void OnAnimatorTrigger(const GameObject& object, std::string_view trigger) override;
  void OnOpenUrl(std::string_view url) override;
  // The service stand-ins and the toast
  void OnAdEvent(AdKind kind, AdEventKind event) override;
  void OnAchievementReported(std::string_view id, double progress) override;
  void OnScoreReported(std::string_view id, int64_t score) override;
  void OnToast(Popup::ToastLength length, const std::string& shown) override;
  void OnNotificationSent(int32_t id, const Notification& notification) override;

  Host& host_;
  Engine* engine_ = nullptr;  // the host's, from the moment Run opens it
  std::ostream& out_;
  std::ostream& err_;
  bool booted_ = false;
  bool runObjects_ = false;
  bool creatingRunObjects_ = false;
  std::unique_ptr<FrameView> view_;
};

// The exit status when another running game holds the save folder.
inline constexpr int kExitFolderInUse = 3;

// The whole `scopeline sim` command: options, script, exit status. `--window` needs
// `makeView`; without one it is an error.
int Main(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
         std::ostream& err, const FrameViewFactory& makeView = {});

}  // namespace scopeline::sim
