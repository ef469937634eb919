#include "services/mobile_notification.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/i18n/localizer.h"

namespace scopeline {

const TypeInfo& MobileNotification::Type() {
  static const TypeInfo type("MobileNotification");
  return type;
}

NotificationChannel MobileNotification::ReminderChannel() {
  NotificationChannel c;
  c.id = kChannelId;
  c.name = "Notifications Channel";
  c.description = "Reminder notifications";
  c.importance = NotificationImportance::kDefault;
  c.canBypassDnd = false;
  c.canShowBadge = false;
  c.enableLights = false;
  c.enableVibration = false;
  c.vibrationPattern.clear();
  c.lockScreenVisibility = LockScreenVisibility::kPrivate;
  return c;
}

Notification MobileNotification::Reminder() const {
  Notification n;
  n.smallIcon = "icon_small";
  n.largeIcon = "icon_large";
  const std::string& language = engine().Service<Localizer>().CurrentLanguage();
  if (language == "English") {
    n.title = "We miss you !";
    n.text = "It is time to hunt the Terrorrists !";
  } else if (language == "Persian") {
    n.title = "دلمون برات تنگ شده !";
    n.text = "وقتشه که تروریست ها رو شکار کنی !";
  }
  // The hours are taken as a 64-bit float. A count of hours beyond the calendar (either way)
  // lands on its first or last tick instead of overflowing; the bounds are set as integers, as
  // a tick count this large does not survive a trip through a double.
  const int64_t now = engine().clock().NowTicks();
  const double offset = static_cast<double>(NotificationHour) * 3600.0 *
                        static_cast<double>(LocalDateTime::kTicksPerSecond);
  int64_t due = 0;
  if (offset >= static_cast<double>(kLatestFireTicks - now)) {
    due = kLatestFireTicks;
  } else if (offset > static_cast<double>(-now)) {
    due = std::clamp<int64_t>(now + static_cast<int64_t>(offset), 0, kLatestFireTicks);
  }
  n.fireTime = LocalDateTime::FromTicks(due);
  n.repeatIntervalTicks.reset();
  return n;
}

void MobileNotification::Start() {
  NotificationScheduler& scheduler = engine().Service<NotificationScheduler>();
  scheduler.CancelAllDisplayedNotifications();
  scheduler.RegisterNotificationChannel(ReminderChannel());
  const Notification reminder = Reminder();
  const int32_t id = scheduler.SendNotification(reminder, kChannelId);
  if (scheduler.CheckScheduledNotificationStatus(id) == NotificationStatus::kScheduled) {
    scheduler.CancelAllNotifications();
    scheduler.SendNotification(reminder, kChannelId);
  }
}

}  // namespace scopeline
