#include "host.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <system_error>
#include <vector>

#include "content/content.h"
#include "platform/engine/screen_asks.h"
#include "platform/store/settings_store.h"
#include "state/tutorial_offer.h"

namespace scopeline {
namespace {

std::filesystem::path MakeTemporaryFolder() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "scopeline-sim-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

}  // namespace

Host::Host(HostOptions options, HostObservers observers)
    : options_(std::move(options)), observers_(observers) {}

Host::~Host() {
  Close();
  if (temporaryFolder_) {
    std::error_code ec;
    std::filesystem::remove_all(saveFolder_, ec);
  }
}

void Host::SetObservers(HostObservers observers) {
  if (isOpen()) Detach();
  observers_ = observers;
  if (isOpen()) Attach();
}

void Host::Attach() {
  if (observers_.engine) engine_->AddObserver(observers_.engine);
  ads_->SetObserver(observers_.ads);
  games_->SetObserver(observers_.gameServices);
  notifications_->SetObserver(observers_.notifications);
  engine_->State<Toasts>().observer = observers_.toast;
}

void Host::Detach() {
  if (observers_.engine) engine_->RemoveObserver(observers_.engine);
  ads_->SetObserver(nullptr);
  games_->SetObserver(nullptr);
  notifications_->SetObserver(nullptr);
  engine_->State<Toasts>().observer = nullptr;
}

bool Host::Open() {
  if (isOpen()) return true;
  if (options_.save) {
    saveFolder_ = *options_.save;
  } else if (saveFolder_.empty()) {
    saveFolder_ = MakeTemporaryFolder();
    temporaryFolder_ = !saveFolder_.empty();
  }
  // One running game owns a save folder: a second one would write over the first one's coins
  // and unlocks. A lock that cannot be taken is never taken as free: the game refuses the
  // folder rather than share it. A folder that cannot be made at all is left to the store,
  // which plays on in memory and says so.
  std::string why;
  std::string lockLine;
  if (!saveFolder_.empty() && files::CreatePrivateFolder(saveFolder_, why)) {
    switch (files::FolderLock::Acquire(saveFolder_, kFolderWaitMs, lock_, why)) {
      case files::FolderLock::Outcome::kAcquired:
        if (!why.empty()) lockLine = "Save folder " + saveFolder_.string() + ": " + why;
        break;
      case files::FolderLock::Outcome::kInUse:
        openError_ = "save folder " + saveFolder_.string() + " is in use by another running game";
        return false;
      case files::FolderLock::Outcome::kFailed:
        openError_ = "save folder " + saveFolder_.string() + " cannot be locked: " + why +
                     "; not starting, so that no other game shares it";
        return false;
    }
  }
  openError_.clear();
  // What the store has to say on opening (a damaged save, say) is told once the log is up.
  std::vector<std::string> storeLines;
  if (!lockLine.empty()) storeLines.push_back(lockLine);
  EngineConfig config;
  config.fps = options_.fps;
  config.seed = options_.seed;
  config.screenWidth = options_.screenWidth;
  config.screenHeight = options_.screenHeight;
  config.clockStart = options_.clock;
  config.handOver = options_.handOver;
  config.developerAids = options_.developerAids;
  config.store = saveFolder_.empty() ? SettingsStore::InMemory()
                                     : SettingsStore::Open(saveFolder_, [&](std::string_view line) {
                                         storeLines.emplace_back(line);
                                       });
  engine_ = std::make_unique<Engine>(std::move(config));
  // The stand-ins log as they open their files: the log's listener comes first.
  if (observers_.engine) engine_->AddObserver(observers_.engine);
  for (const std::string& line : storeLines)
    engine_->Log(line);
  if (options_.offline) engine_->SetReachability(NetworkReachability::kNotReachable);
  engine_->SetAskedInsets(options_.inset);
  // Insets the run asked for stand over the player's edge margin (a test gets what it asked).
  engine_->State<ScreenAsks>().insetsFromRun = options_.inset != Insets{};
  engine_->State<ScreenAsks>().dpiOverride = options_.dpi;
  engine_->State<TutorialOffer>().offered = options_.tutorial;

  auto ads = std::make_unique<SandboxAdNetwork>(*engine_);
  ads_ = ads.get();
  ads_->SetObserver(observers_.ads);
  engine_->Provide<AdNetwork>(std::move(ads));
  engine_->Provide<AdMediator>(std::make_unique<SandboxAdMediator>(*engine_, ads_->policy()));
  auto games = std::make_unique<SandboxGameServices>(*engine_, saveFolder_);
  games_ = games.get();
  games_->SetObserver(observers_.gameServices);
  engine_->Provide<GameServicesClient>(std::move(games));
  auto notifications = std::make_unique<SandboxNotificationScheduler>(*engine_, saveFolder_);
  notifications_ = notifications.get();
  notifications_->SetObserver(observers_.notifications);
  engine_->Provide<NotificationScheduler>(std::move(notifications));
  auto push = std::make_unique<SandboxPushMessaging>(*engine_, saveFolder_);
  push_ = push.get();
  engine_->Provide<PushMessaging>(std::move(push));
  engine_->State<Toasts>().observer = observers_.toast;
  content::ConfigureServices(*engine_);
  content::RegisterScenes(*engine_);
  return true;
}

void Host::Close() {
  if (!isOpen()) return;
  Detach();
  engine_.reset();  // stores everything written, then closes the save
  lock_ = files::FolderLock();  // the folder is free for the next game
  ads_ = nullptr;
  games_ = nullptr;
  notifications_ = nullptr;
  push_ = nullptr;
}

void Host::Boot() {
  SCOPELINE_ASSERT(isOpen(), "Boot() on a closed host");
  engine_->LoadScene(content::kFirstScene);
  engine_->ApplyPendingLoad();
}

void Host::Step() {
  SCOPELINE_ASSERT(isOpen(), "Step() on a closed host");
  engine_->Frame();
}

void Host::Frame(double seconds) {
  SCOPELINE_ASSERT(isOpen(), "Frame() on a closed host");
  const double clamped = std::isfinite(seconds) ? std::clamp(seconds, 0.0, kMaxFrameSeconds) : 0.0;
  engine_->Frame(static_cast<float>(clamped));
}

}  // namespace scopeline
