#pragma once
// The game-services platform's stand-in on a device without one: it signs the player in when
// there is a network, keeps achievement progress and best leaderboard scores in its own file in
// the save folder, and shows the platform's two screens as overlay objects of the engine
// (see game_services_screen.h for their objects).
//
// Everything runs on the game thread; every callback runs there too, in a later frame.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/post_owner.h"
#include "platform/games/game_services.h"
#include "platform/games/game_services_file.h"

namespace scopeline {

class GameServicesScreen;

class SandboxGameServices final : public GameServicesClient {
 public:
  // The platform's file inside the save folder; the game's SettingsStore is never touched.
  static constexpr std::string_view kFileName = "game_services.json";
  // How long a sign-in takes, in seconds of unscaled time.
  static constexpr double kSignInSeconds = 0.2;

  // Reads `saveFolder`/game_services.json; an empty folder keeps everything in memory. A damaged
  // or unreadable file is renamed to game_services.json.damaged-N (never over an earlier one)
  // and the sandbox starts empty; a file from a newer version of the game is left as it is and
  // this run's records stay in memory. Each of these writes one line to the engine's log, so the
  // engine's observers should be attached first.
  SandboxGameServices(Engine& engine, std::filesystem::path saveFolder);
  // Callbacks still on their way then say false (a sign-in) or what was decided at the report.
  // Open screens stay until the player closes them.
  ~SandboxGameServices() override;
  SandboxGameServices(const SandboxGameServices&) = delete;
  SandboxGameServices& operator=(const SandboxGameServices&) = delete;

  // Replaces the catalogue. An entry with an id that is empty or not made of letters, digits,
  // '_', '.' and '-' (at most 128), or an id listed before, is refused with a log line; the rest
  // are kept in order. An empty title shows the id. Open screens follow at once.
  void SetCatalogue(std::vector<Entry> entries) override;
  // The entries kept by the last SetCatalogue, in its order; empty until then.
  const std::vector<Entry>& catalogue() const { return catalogue_; }
  // Told of every report at once, signed in or not, valid or not.
  void SetObserver(GameServicesObserver* observer) override { observer_ = observer; }

  // From now on (or no longer) the sandbox's activity goes to the engine's log as short
  // deterministic lines starting "GameServices: ". Problems with the file or with what the game
  // asks are logged whatever this says.
  void SetDebugLogging(bool on) override { debug_ = on; }
  // Marks this client as the one the game uses; it works the same before.
  void Activate() override;
  bool isActive() const { return active_; }

  // The outcome arrives kSignInSeconds later on the game thread: it fails when the device has
  // no network then. Once signed in, the player stays signed in for the rest of the run and
  // later sign-ins succeed at once (still in a later frame). `done` may be empty.
  void Authenticate(Callback done) override;
  // True from the first successful sign-in to the end of the run.
  bool IsAuthenticated() const override { return authenticated_; }

  // The observer hears of the report at once. While signed in it is recorded (an achievement
  // keeps its highest progress, 100 or more is unlocked; a leaderboard keeps its best score) and
  // `done(true)` follows next frame; while signed out, or for an invalid id or a progress that
  // is not a finite number from 0 up, nothing is recorded and `done(false)` follows. Ids outside
  // the catalogue are recorded too. Every change is saved at once; a save that fails is logged
  // once, the records stay in memory, and the next change tries again.
  void ReportProgress(std::string_view achievementId, double progress, Callback done) override;
  void ReportScore(int64_t score, std::string_view leaderboardId, Callback done) override;

  // Opens the screen as an overlay that survives scene changes until its close button is
  // pressed; a screen already open is brought up to date instead of opened twice. Signed out,
  // it opens all the same and says the player is not signed in.
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;

  // What the platform holds for the player (for the console and tests).
  std::optional<double> Progress(std::string_view achievementId) const;
  bool IsUnlocked(std::string_view achievementId) const;
  std::optional<int64_t> BestScore(std::string_view leaderboardId) const;
  // Where the records are saved: the save folder's file, or empty for a sandbox in memory.
  const std::filesystem::path& filePath() const { return file_; }
  // False in memory, and for a run that leaves its file alone (a newer version's, or a damaged
  // one that could not be moved aside).
  bool IsPersistent() const { return !file_.empty() && writable_; }

 private:
  enum class ScreenKind { kAchievements, kLeaderboard };

  void Debug(const std::string& line) const;
  // Logs a problem with the file or with what the game asks, whatever SetDebugLogging says.
  void LogProblem(const std::string& line) const;
  // Sends `done(ok)` to the next frame.
  void Answer(Callback done, bool ok);
  bool FinishSignIn();
  void Save();
  const Entry* FindEntry(std::string_view id, Entry::Kind kind) const;
  std::string Note(std::string_view id, Entry::Kind kind) const;
  void ShowScreen(ScreenKind kind);
  void RefreshScreens();
  void Fill(GameServicesScreen& screen, ScreenKind kind) const;

  Engine& engine_;
  std::filesystem::path file_;
  bool writable_ = true;
  bool saveFailing_ = false;
  games_internal::GameServicesRecords records_;
  std::vector<Entry> catalogue_;
  GameServicesObserver* observer_ = nullptr;
  bool debug_ = false;
  bool active_ = false;
  bool authenticated_ = false;
  ComponentRef achievementsScreen_;
  ComponentRef leaderboardScreen_;
  // What this sandbox hands to later frames; it goes with the sandbox.
  PostOwner posts_;
};

}  // namespace scopeline
