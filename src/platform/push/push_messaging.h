#pragma once
// The device's push-messaging client, as the game uses it: the registration token that names
// this installation to the game's servers, and messages those servers send. Handlers run on the
// game thread. Used from the game thread only.

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace scopeline {

class Engine;

// The registration token: a secret of this installation. It has no way to be printed; only its
// own store and the game's servers may ever see value().
class RegistrationToken {
 public:
  RegistrationToken() = default;
  explicit RegistrationToken(std::string value) : value_(std::move(value)) {}
  const std::string& value() const { return value_; }
  bool empty() const { return value_.empty(); }
  bool operator==(const RegistrationToken&) const = default;

 private:
  std::string value_;
};

// A message from the game's servers.
struct PushMessage {
  std::string from;       // who sent it
  std::string messageId;  // unique for the client that received it
};

class PushMessaging {
 public:
  // `sender` is the client that raised the event.
  using TokenHandler = std::function<void(PushMessaging& sender, const RegistrationToken& token)>;
  using MessageHandler = std::function<void(PushMessaging& sender, const PushMessage& message)>;

  virtual ~PushMessaging() = default;

  // Adds a handler of the registration token: it is called with the installation's token in a
  // later frame. Handlers stay as long as the client; an empty one is ignored.
  virtual void SubscribeTokenReceived(TokenHandler handler) = 0;
  // Adds a handler of every message that arrives from now on. Handlers stay as long as the
  // client; an empty one is ignored.
  virtual void SubscribeMessageReceived(MessageHandler handler) = 0;

  // The sandbox client of an engine whose save folder is unknown (a new token every run).
  static std::unique_ptr<PushMessaging> MakeDefault(Engine& engine);
};

}  // namespace scopeline
