#pragma once
// The notification scheduler's stand-in on a device without one. It keeps its channels and
// every scheduled and displayed notification in its own file in the save folder, so a reminder
// survives a restart of the game, and shows each notification once, when the device clock
// reaches its time.
//
// Everything runs on the game thread. Notifications become due in the sandbox's frame tick (at
// the start of every frame, Engine::EveryFrame), never in the middle of the game's own calls, so
// a notification for "now" is still scheduled right after it was sent and is shown by the next
// frame. One sandbox at a time may work on a save folder.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/post_owner.h"
#include "platform/notify/notification_scheduler.h"

namespace scopeline {

enum class NotificationState { kScheduled, kDelivered };

// "scheduled" or "delivered".
std::string_view NotificationStateName(NotificationState state);

// A notification the sandbox holds, pending or shown.
struct NotificationRecord {
  int32_t id = 0;
  NotificationState state = NotificationState::kScheduled;
  std::string channelId;
  Notification notification;
};

// What the sandbox reports as it goes, for the console.
class NotificationObserver {
 public:
  virtual ~NotificationObserver() = default;
  // A notification was accepted under `id` (refused ones are not reported).
  virtual void OnNotificationSent(int32_t id, const Notification& notification) = 0;
  // A notification reached its fire time and was shown; a repeating one at each showing.
  virtual void OnNotificationDelivered(int32_t /*id*/, const Notification& /*notification*/) {}
};

class SandboxNotificationScheduler final : public NotificationScheduler {
 public:
  // The scheduler's file inside the save folder; the game's SettingsStore is never touched.
  static constexpr std::string_view kFileName = "notifications.json";

  // Reads `saveFolder`/notifications.json; an empty folder keeps everything in memory. A
  // damaged or unreadable file is renamed to notifications.json.damaged-N (never over an
  // earlier one) and the sandbox starts empty; a file from a newer version of the game is left
  // as it is and this run's notifications stay in memory. Each of these writes one line to the
  // engine's log, so the engine's observers should be attached first. `engine` must outlive
  // the sandbox.
  SandboxNotificationScheduler(Engine& engine, std::filesystem::path saveFolder);
  ~SandboxNotificationScheduler() override;
  SandboxNotificationScheduler(const SandboxNotificationScheduler&) = delete;
  SandboxNotificationScheduler& operator=(const SandboxNotificationScheduler&) = delete;

  // As NotificationScheduler says. Every change is saved at once (written whole to a scratch
  // file, then renamed over the file); a save that fails is logged once, the notifications
  // stay in memory, and the next change tries again.
  void CancelAllDisplayedNotifications() override;
  void RegisterNotificationChannel(const NotificationChannel& channel) override;
  // The title, text and every other text must be valid UTF-8; the fire time a real date and
  // time from year 1 to kLatestFireTicks. A fire time already reached is shown by the next
  // frame.
  int32_t SendNotification(const Notification& notification, std::string_view channelId) override;
  NotificationStatus CheckScheduledNotificationStatus(int32_t id) override;
  void CancelAllNotifications() override;

  // Whether status checks answer (the default) or say kUnavailable, like a device whose
  // scheduler cannot report them. For this run only.
  void SetStatusAvailable(bool available) { statusAvailable_ = available; }
  bool statusAvailable() const { return statusAvailable_; }

  // Who hears of every notification sent and shown; null for nobody. The observer must outlive
  // the sandbox or be replaced first.
  void SetObserver(NotificationObserver* observer) { observer_ = observer; }

  // Every notification pending or shown, by identifier (for the console and tests).
  std::vector<NotificationRecord> Notifications() const;
  // The registered channels, by identifier.
  std::vector<NotificationChannel> Channels() const;
  // Where the notifications are saved: the save folder's file, or empty for a sandbox in
  // memory.
  const std::filesystem::path& filePath() const { return file_; }
  // False in memory, and for a run that leaves its file alone (a newer version's, or a damaged
  // one that could not be moved aside).
  bool IsPersistent() const { return !file_.empty() && writable_; }

  // What the sandbox holds, as its file keeps it.
  struct Contents {
    // One past the largest identifier ever given; 2^31 once all have been given, after which
    // the lowest identifier not held is given again.
    int64_t nextId = 1;
    std::map<std::string, NotificationChannel, std::less<>> channels;
    std::map<int32_t, NotificationRecord> notifications;
  };

 private:
  // Logs a problem with the file or with what the game asks.
  void LogProblem(const std::string& line) const;
  // The identifier the next notification gets, or nothing when every one is held.
  std::optional<int32_t> FreeId() const;
  // The frame tick: shows every scheduled notification whose time the device clock has reached.
  void ShowDue();
  void Save();

  Engine& engine_;
  std::filesystem::path file_;
  bool writable_ = true;
  bool saveFailing_ = false;
  bool statusAvailable_ = true;
  Contents contents_;
  NotificationObserver* observer_ = nullptr;
  // The frame tick's owner; the tick ends with the sandbox.
  PostOwner posts_;
};

}  // namespace scopeline
