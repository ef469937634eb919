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
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console_answers.h"
#include "console_lines.h"
#include "console_reports.h"
#include "host.h"
#include "options.h"

namespace scopeline {
class FpsPlayer;
}

namespace scopeline::sim {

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

// The most frames one `run` or `step` may take: 60 days at 60 frames per second, far beyond any
// scenario.
inline constexpr long kMaxRunFrames = 60L * 60 * 60 * 24 * 60;

// A front end on `host`: it hears everything the run reports, prints it, and acts on the run
// line by line. The run lasts as long as the host keeps it open.
class Console {
 public:
  // Attaches the console's observers to `host`, which must outlive the console.
  Console(Host& host, std::ostream& out, std::ostream& err);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  // With `--window`: the view that draws every frame, on the host's open run.
  void SetView(std::unique_ptr<FrameView> view) { view_ = std::move(view); }

  // Runs the script to its end or to the first bad line, opening the host's run first when it
  // is closed. Returns the exit status: 0 when every line ran, 1 when an expect failed, 2 for a
  // malformed line or an unknown name.
  int Run(std::istream& script);

 private:
  // One line being run: its words (the command's name first) and its whole text, with the
  // usage of its command for the failure a malformed line gives.
  struct Invocation {
    const Words& words;
    const std::string& line;
    std::string_view usage;
    const std::string& arg(size_t i) const { return words[i + 1]; }
    size_t args() const { return words.size() - 1; }
    Failure Usage() const { return Failure{2, "usage: " + std::string(usage)}; }
  };
  using Handler = Outcome (Console::*)(const Invocation&);
  // One command of the table: its name, its usage, how many words it takes after its name (a
  // line with any other number is malformed) and what it does.
  struct Command {
    std::string_view name;
    std::string_view usage;
    size_t minArgs;
    size_t maxArgs;
    Handler run;
  };
  static constexpr size_t kAnyArgs = static_cast<size_t>(-1);
  static std::span<const Command> Commands();

  Outcome Execute(const std::string& line);

  // ---- the commands ----
  // Scene flow and time
  Outcome Boot(const Invocation& c);
  Outcome Load(const Invocation& c);
  Outcome Step(const Invocation& c);
  Outcome RunSeconds(const Invocation& c);
  Outcome Clock(const Invocation& c);
  // Acting as the player
  Outcome Tap(const Invocation& c);
  Outcome Call(const Invocation& c);
  Outcome Touch(const Invocation& c);
  Outcome RealTouch(const Invocation& c);  // click, press, move, release
  Outcome Drag(const Invocation& c);
  Outcome Key(const Invocation& c);
  // In a mission: the player's weapon and body
  Outcome Shoot(const Invocation& c);
  Outcome PlayerSwitch(const Invocation& c);  // zoom, prone, walk
  Outcome SetPlayer(const Invocation& c);     // player hp X
  // Service stand-ins, the store and the scene's objects
  Outcome Ad(const Invocation& c);
  Outcome Net(const Invocation& c);
  Outcome Inset(const Invocation& c);
  Outcome Tutorial(const Invocation& c);
  Outcome Quality(const Invocation& c);
  Outcome Push(const Invocation& c);
  Outcome Set(const Invocation& c);
  Outcome ShowOrHide(const Invocation& c);  // show, hide, reveal
  // Checking
  Outcome Print(const Invocation& c);
  Outcome Expect(const Invocation& c);
  Outcome Screenshot(const Invocation& c);

  // The object `name` names, or a failure saying there is none.
  Outcome Find(const std::string& name, GameObject*& out) const;
  // The player of the mission being played, or a failure saying there is none.
  static Outcome NeedPlayer(FpsPlayer*& out);
  void EnsureRunObjects();
  // `frames` frames of the fixed step, each drawn when there is a view and flushed.
  void StepFrames(long frames);

  Host& host_;
  Engine* engine_ = nullptr;  // the host's, from the moment Run opens it
  std::ostream& out_;
  std::ostream& err_;
  ConsoleReports reports_;
  Answers answers_;
  bool booted_ = false;
  bool runObjects_ = false;
  std::unique_ptr<FrameView> view_;
};

// The exit status when another running game holds the save folder.
inline constexpr int kExitFolderInUse = 3;

// The whole `scopeline sim` command: options, script, exit status. `--window` needs
// `makeView`; without one it is an error.
int Main(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
         std::ostream& err, const FrameViewFactory& makeView = {});

}  // namespace scopeline::sim
