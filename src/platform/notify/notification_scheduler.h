#pragma once
// The device's local-notification scheduler, as the game uses it: channels the player can tune
// in the device's settings, notifications sent on a channel to be shown at a time of the
// device's local clock, and what became of one that was sent. Used from the game thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/device_clock.h"

namespace scopeline {

class Engine;

// How strongly a channel's notifications interrupt the player.
enum class NotificationImportance : int32_t { kNone = 0, kLow = 2, kDefault = 3, kHigh = 4 };

// How much of a notification the locked screen shows.
enum class LockScreenVisibility : int32_t { kSecret = -1, kPrivate = 0, kPublic = 1 };

// What became of a notification that was sent, as the scheduler can tell.
enum class NotificationStatus : int32_t {
  kUnavailable = -1,  // the scheduler cannot report statuses
  kUnknown = 0,       // no such notification (never sent, refused, cancelled or cleared)
  kScheduled = 1,     // waiting for its fire time
  kDelivered = 2,     // shown to the player and still displayed
};

// The latest fire time a scheduler takes: the last tick of year 9999 on the device clock.
inline constexpr int64_t kLatestFireTicks = LocalDateTime::kMaxTicks;

struct NotificationChannel {
  std::string id;  // what notifications are sent on; never empty
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::kDefault;
  bool canBypassDnd = false;  // may sound while the device is in do-not-disturb
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
  std::vector<int64_t> vibrationPattern;  // milliseconds off, on, off ...; empty for none
  LockScreenVisibility lockScreenVisibility = LockScreenVisibility::kPrivate;

  bool operator==(const NotificationChannel&) const = default;
};

// One notification. Default-constructed, every option is empty, zero or off.
struct Notification {
  std::string title;
  std::string text;
  std::string smallIcon;  // icon names of the game's package; empty for the default
  std::string largeIcon;
  LocalDateTime fireTime;  // on the device's local clock
  // Ticks of the device clock between showings; none for a notification shown once.
  std::optional<int64_t> repeatIntervalTicks;
  int32_t number = 0;      // the count a badge shows; 0 for none
  std::string intentData;  // handed back to the game when the player taps it
  std::string group;
  bool groupSummary = false;
  std::string sortKey;
  bool showTimestamp = false;
  bool shouldAutoCancel = false;  // dismissed when tapped

  bool operator==(const Notification&) const;
};

class NotificationScheduler {
 public:
  virtual ~NotificationScheduler() = default;

  // Clears every notification the player has been shown and not dismissed; ones still
  // waiting for their time stay scheduled.
  virtual void CancelAllDisplayedNotifications() = 0;
  // Creates the channel, or updates the one with the same identifier (which keeps its
  // notifications). An identifier that is empty, or a setting off its scale, is refused with a
  // log line and changes nothing.
  virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
  // Schedules `notification` on the registered channel `channelId` and returns its identifier,
  // unique and greater than every earlier one. A notification the scheduler cannot take (an
  // unknown channel, an impossible fire time, a repeat interval that is not positive) is refused
  // with a log line: nothing is scheduled and 0 is returned.
  virtual int32_t SendNotification(const Notification& notification,
                                   std::string_view channelId) = 0;
  // What became of the notification `id`, or kUnavailable when this scheduler cannot say.
  virtual NotificationStatus CheckScheduledNotificationStatus(int32_t id) = 0;
  // Removes every notification, scheduled or displayed.
  virtual void CancelAllNotifications() = 0;

  // The sandbox scheduler of an engine whose save folder is unknown (kept in memory only).
  static std::unique_ptr<NotificationScheduler> MakeDefault(Engine& engine);
};

}  // namespace scopeline
