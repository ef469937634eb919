/*
 * Registers the service components in one template call, which needs each class declared by the
 * headers included here.
 */
#include "services/types.h"

#include "services/firebase_push_notification.h"
#include "services/google_ads.h"
#include "services/google_play_service.h"
#include "services/mobile_notification.h"

namespace scopeline {

void RegisterServicesTypes() {
  RegisterTypes<FirebasePushNotification, GoogleAds, GooglePlayService, MobileNotification>();
}

}  // namespace scopeline
