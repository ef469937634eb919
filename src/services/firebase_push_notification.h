#pragma once
// Listens to the push-messaging client when its scene starts: the installation's registration
// token and every message from the game's servers are noted in the log (the token by its
// arrival only; its value is a secret and never written anywhere).

#include "platform/engine/object.h"
#include "platform/push/push_messaging.h"

namespace scopeline {

class Engine;

class FirebasePushNotification : public Component {
 public:
  SCOPELINE_COMPONENT(FirebasePushNotification)

  // Subscribes OnTokenReceived and OnMessageReceived. The subscriptions are never removed, so
  // each start of the scene adds one more pair; they hold only the engine, never this
  // component, which dies with its scene.
  void Start() override;

  // Logs "Received Registration Token: ", without the token.
  static void OnTokenReceived(Engine& engine, PushMessaging& sender,
                              const RegistrationToken& token);
  // Logs "Received a new message from: " and the message's sender.
  static void OnMessageReceived(Engine& engine, PushMessaging& sender, const PushMessage& message);
};

}  // namespace scopeline
