#pragma once
// The game-services platform the game signs in to: achievements, the leaderboard and their two
// built-in screens. Every report is fire-and-forget; its callback may be given nothing to do.
// All callbacks run on the game thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace scopeline {

class Engine;
class GameServicesObserver;

// One of the game's entries on the platform's console: an achievement or a leaderboard.
struct GameServicesEntry {
  enum class Kind { kAchievement, kLeaderboard };
  std::string id;
  std::string title;  // what the platform's screens call it
  Kind kind = Kind::kAchievement;
};

class GameServicesClient {
 public:
  using Callback = std::function<void(bool ok)>;
  using Entry = GameServicesEntry;
  virtual ~GameServicesClient() = default;

  // The game's entries as the platform's console lists them; the screens show these. A real
  // platform reads them from its console, so by default this does nothing.
  virtual void SetCatalogue(std::vector<Entry> /*entries*/) {}
  // Who hears of every report the game makes (the console); null for nobody. The observer must
  // outlive the client or be replaced first. By default nobody is told.
  virtual void SetObserver(GameServicesObserver* /*observer*/) {}

  virtual void SetDebugLogging(bool on) = 0;
  // Makes this client the one the operations below go to.
  virtual void Activate() = 0;
  // Signs the local player in; `done` is called once with the outcome, in a later frame.
  virtual void Authenticate(Callback done) = 0;
  virtual bool IsAuthenticated() const = 0;
  // Reports progress (100.0 = complete) on an achievement.
  virtual void ReportProgress(std::string_view achievementId, double progress, Callback done) = 0;
  // Reports a score on a leaderboard; the platform keeps the best.
  virtual void ReportScore(int64_t score, std::string_view leaderboardId, Callback done) = 0;
  // The platform's own screens, covering the game until the player leaves them.
  virtual void ShowAchievementsUI() = 0;
  virtual void ShowLeaderboardUI() = 0;

  // The sandbox client of an engine whose save folder is unknown (kept in memory only).
  static std::unique_ptr<GameServicesClient> MakeDefault(Engine& engine);
};

// What the sandbox reports as it goes, for the console: every report the game makes.
class GameServicesObserver {
 public:
  virtual ~GameServicesObserver() = default;
  virtual void OnAchievementReported(std::string_view id, double progress) = 0;
  virtual void OnScoreReported(std::string_view id, int64_t score) = 0;
};

}  // namespace scopeline
