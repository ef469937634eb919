/*
 * Connects the push client's two events to static functions that each write one log line. Start
 * looks the engine up once and both lambdas carry it, so a later callback needs nothing from the
 * component.
 */
#include "services/firebase_push_notification.h"

#include "platform/engine/engine.h"

namespace scopeline {

const TypeInfo& FirebasePushNotification::Type() {
  static const TypeInfo type("FirebasePushNotification");
  return type;
}

void FirebasePushNotification::Start() {
  // The engine owns the client, so it outlives every handler the client keeps.
  Engine& e = engine();
  PushMessaging& push = e.Service<PushMessaging>();
  // Capturing e by reference binds to the engine itself, not to the local name, so it stays valid
  // after Start returns.
  push.SubscribeTokenReceived([&e](PushMessaging& sender, const RegistrationToken& token) {
    OnTokenReceived(e, sender, token);
  });
  push.SubscribeMessageReceived([&e](PushMessaging& sender, const PushMessage& message) {
    OnMessageReceived(e, sender, message);
  });
}

void FirebasePushNotification::OnTokenReceived(Engine& engine, PushMessaging& /*sender*/,
                                               const RegistrationToken& /*token*/) {
  engine.Log("Received Registration Token: ");
}

void FirebasePushNotification::OnMessageReceived(Engine& engine, PushMessaging& /*sender*/,
                                                 const PushMessage& message) {
  // Only the sender goes into the log, not the message's content.
  engine.Log("Received a new message from: " + message.from);
}

}  // namespace scopeline
