#pragma once
// The daily reminder and the push-message listener, as the title scene holds them.

#include <cstdint>

#include "platform/engine/engine.h"

namespace scopeline::content {

// Hours from a launch to its reminder: a day, so a player who comes back daily never sees one.
inline constexpr int32_t kReminderNotificationHour = 24;

// Places MobileNotification (NotificationHour kReminderNotificationHour) on an object
// "MobileNotification" and FirebasePushNotification on an object "FirebasePushNotification",
// both at the root of `scene`.
void AddNotificationObjects(Scene& scene);

}  // namespace scopeline::content
