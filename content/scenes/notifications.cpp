/*
 * Puts the daily reminder and the push listener into a scene, each on its own object, and sets the
 * hour of the reminder.
 */
#include "content/scenes/notifications.h"

#include "services/firebase_push_notification.h"
#include "services/mobile_notification.h"

namespace scopeline::content {

void AddNotificationObjects(Scene& scene) {
  auto* reminder = scene.CreateObject("MobileNotification")->AddComponent<MobileNotification>();
  reminder->NotificationHour = kReminderNotificationHour;
  scene.CreateObject("FirebasePushNotification")->AddComponent<FirebasePushNotification>();
}

}  // namespace scopeline::content
