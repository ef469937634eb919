#pragma once
// The daily reminder: when its scene starts (the title scene, so once per launch) it clears the
// notifications the player was shown and schedules one reminder, NotificationHour hours from
// now, in the player's language. Scheduling it afresh at each start keeps a single reminder
// pending, due that long after the player's latest visit.

#include <cstdint>

#include "platform/engine/object.h"
#include "platform/notify/notification_scheduler.h"

namespace scopeline {

class MobileNotification : public Component {
 public:
  SCOPELINE_COMPONENT(MobileNotification)

  // The channel the reminder is sent on.
  static constexpr const char* kChannelId = "channel_id";

  // Hours from the scene's start to the reminder; 0 (or less) makes it due at once.
  int32_t NotificationHour = 0;

  // Clears the displayed notifications, registers the reminder channel and sends the reminder;
  // when the scheduler reports it scheduled, every notification is cancelled (older pending
  // reminders with it) and the reminder sent again, so one stays pending. When the scheduler
  // cannot report it, the reminder stays sent once and older pending ones are kept.
  void Start() override;

  // The reminder channel as the game registers it.
  static NotificationChannel ReminderChannel();
  // The reminder for the current language, due NotificationHour hours after the device clock's
  // now (kept within the dates a scheduler takes).
  Notification Reminder() const;
};

}  // namespace scopeline
