#pragma once
// The host of one run of the game: it opens the save folder, makes the engine, provides the
// service stand-ins (which keep their files in that folder), registers the content and runs the
// frames. The simulation console and the window are thin front ends on it: they feed input, say
// how long each frame lasts, and show what the run reports through the observers they attach.
//
// Lifetime: Open() builds the run, Close() ends it (everything written reaches the save, then
// the save is closed); a host can be opened again on the same save. Engine, stand-ins and save
// folder exist only while the host is open. One host, one thread: the game's.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/sandbox_ads.h"
#include "platform/base/assert.h"
#include "platform/engine/device_clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/files/kept_files.h"
#include "platform/games/game_services.h"
#include "platform/games/sandbox_game_services.h"
#include "platform/notify/sandbox_notification_scheduler.h"
#include "platform/push/sandbox_push_messaging.h"
#include "screens/popup.h"

namespace scopeline {

struct HostOptions {
  // The save folder, created when missing; when empty, a fresh temporary folder made at the
  // first Open() and removed with the host (a fresh installation).
  std::optional<std::filesystem::path> save;
  int fps = 60;  // frames per second of the fixed step (Step)
  uint32_t seed = 1;
  std::optional<LocalDateTime> clock;  // the device's clock at the start; the real clock if empty
  bool offline = false;                // the device starts with no network
  int screenWidth = kReferenceWidth;
  int screenHeight = kReferenceHeight;
  // The safe-area insets asked for (window pixels): what a window without the platform's own
  // keeps clear, and without a window the reference canvas.
  Insets inset;
  // The screen's density (dots per inch) a window lays out for instead of the display's: a
  // phone's controls sized on a desktop. 0 asks the display.
  float dpi = 0.0f;
  // The console's exact replays take worker results at their due frame; a window, whose frames
  // must never wait, takes them at the first frame after they are ready.
  HandOver handOver = HandOver::kAtDueFrame;
  // The developer's keyboard aids (speed keys, advert reload): the console keeps them.
  bool developerAids = false;
  // Whether the first mission's lessons are offered to a player who has not had them; the
  // console turns them off, so scripts of mission 1 read as before (`tutorial on` asks).
  bool tutorial = true;
};

// Who hears what the run reports; any may be null. They must outlive the host, or be replaced
// (SetObservers) before they go.
struct HostObservers {
  EngineObserver* engine = nullptr;  // log lines, scene loads, sounds, triggers, links
  AdObserver* ads = nullptr;
  GameServicesObserver* gameServices = nullptr;
  Popup::Observer* toast = nullptr;
  NotificationObserver* notifications = nullptr;
};

class Host {
 public:
  // The longest frame a window's real time may make: after a stall (a breakpoint, the window
  // dragged) the game slows down instead of jumping ahead.
  static constexpr double kMaxFrameSeconds = 0.1;
  // How long Open() waits for a game that is closing to let go of the save folder.
  static constexpr int kFolderWaitMs = 1000;

  explicit Host(HostOptions options, HostObservers observers = {});
  ~Host();  // closes, then removes a temporary save folder
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Attaches the front end's observers, at once when open. Attach before Open() to hear what
  // the store says as it opens (a damaged save, say).
  void SetObservers(HostObservers observers);

  // Builds the run: the save folder and its store, the engine, the stand-ins, the content. What
  // the store reports on opening goes to the log once the observers hear it. True when open
  // (also when it already was). False, with openError() saying so, when another running game
  // holds the save folder (after waiting kFolderWaitMs for one that is closing): only one game
  // may own a folder, and nothing in it is touched then.
  bool Open();
  // Why the last Open() failed.
  const std::string& openError() const { return openError_; }
  // Ends the run: every component gets its end, everything written reaches the save, the save
  // closes. Nothing when closed.
  void Close();
  bool isOpen() const { return engine_ != nullptr; }

  // ---- only while open ----
  // Starts the game as a launch does: its first scene loads now.
  void Boot();
  // One frame of the fixed step, 1/fps s: the console's frame.
  void Step();
  // One frame of `seconds` of real time, clamped to 0 ... kMaxFrameSeconds: a window's frame.
  void Frame(double seconds);

  Engine& engine() const { return *Opened(engine_.get()); }
  // Where the store and the stand-ins keep their files; empty when no folder could be made (the
  // run then keeps everything in memory).
  const std::filesystem::path& saveFolder() const { return saveFolder_; }
  SandboxAdNetwork& ads() const { return *Opened(ads_); }
  SandboxGameServices& gameServices() const { return *Opened(games_); }
  SandboxNotificationScheduler& notifications() const { return *Opened(notifications_); }
  SandboxPushMessaging& push() const { return *Opened(push_); }

  const HostOptions& options() const { return options_; }

 private:
  void Attach();
  void Detach();
  // What the run owns, asked for while the host is open.
  template <typename T>
  T* Opened(T* part) const {
    SCOPELINE_ASSERT(isOpen(), "the host is closed: Open() it first");
    return part;
  }

  HostOptions options_;
  HostObservers observers_;
  std::filesystem::path saveFolder_;
  bool temporaryFolder_ = false;
  // The save folder's ownership, held from Open() to Close().
  files::FolderLock lock_;
  std::string openError_;
  std::unique_ptr<Engine> engine_;
  // Owned by the engine's services.
  SandboxAdNetwork* ads_ = nullptr;
  SandboxGameServices* games_ = nullptr;
  SandboxNotificationScheduler* notifications_ = nullptr;
  SandboxPushMessaging* push_ = nullptr;
};

}  // namespace scopeline
